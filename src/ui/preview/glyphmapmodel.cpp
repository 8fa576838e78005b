// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/glyphmapmodel.h"

#include "services/unicodeblocks.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

// Flattens a font's character mapping into rows and answers the grid, the block list and the
// search from them. setGlyphs() puts mapped glyphs before the unreached ones, and m_mappedCount
// marks the border; find() looks only at the rows before it. A row stores just a code point and a
// glyph id, and data() derives texts and names on request. The name cache is indexed by row, so
// setGlyphs() has to empty it.
GlyphMapModel::GlyphMapModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void GlyphMapModel::setGlyphs(const QList<HarfBuzzFace::MappedGlyph>& mapping, unsigned int glyphCount)
{
    beginResetModel();
    m_entries.clear();
    m_blocks.clear();
    m_names.clear();
    m_entries.reserve(qsizetype(qMax<qsizetype>(mapping.size(), glyphCount)));
    std::vector<bool> reached(glyphCount, false);
    const QList<UnicodeBlocks::Block>& allBlocks = UnicodeBlocks::all();
    for (const HarfBuzzFace::MappedGlyph& mapped : mapping) {
        // An id beyond the face's glyph count gets no row, and would index past the end of
        // reached.
        if (mapped.glyph >= glyphCount)
            continue;
        reached[mapped.glyph] = true;
        const int block = UnicodeBlocks::indexOf(mapped.codePoint);
        if (block >= 0) {
            // Comparing with the last block is enough because the mapping is sorted by code point,
            // which keeps a block's rows together. If three rows precede the first one of a block,
            // its firstRow is 3.
            if (m_blocks.isEmpty() || m_blocks.last().block != block) {
                const UnicodeBlocks::Block& known = allBlocks.at(block);
                m_blocks.append({block, int(m_entries.size()), 0, known.assigned, known.name});
            }
            ++m_blocks.last().covered;
        }
        // Also reached by a code point outside every known block: it gets a row but counts towards
        // no block.
        m_entries.append({mapped.codePoint, mapped.glyph});
    }
    m_mappedCount = m_entries.size();
    for (quint32 glyph = 0; glyph < glyphCount; ++glyph) {
        if (!reached[glyph])
            m_entries.append({noCodePoint, glyph});
    }
    endResetModel();
}

int GlyphMapModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant GlyphMapModel::data(const QModelIndex& index, int role) const
{
    // Rejects an invalid index before at() is called with its row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& entry = m_entries.at(index.row());
    const bool mapped = entry.codePoint != noCodePoint;
    switch (role) {
    case GlyphRole:
        return entry.glyph;
    case CodePointRole:
        return mapped ? QVariant(uint(entry.codePoint)) : QVariant();
    case CodePointTextRole:
        return mapped ? UnicodeBlocks::codePointText(entry.codePoint) : QString();
    case NameRole:
        return mapped ? UnicodeBlocks::characterName(entry.codePoint) : tr("Glyph %1").arg(entry.glyph);
    case Qt::DisplayRole:
        // Empty for an unmapped glyph, which is how GlyphMapSection::copyGlyph() knows there is
        // nothing to copy.
        return mapped ? QString::fromUcs4(&entry.codePoint, 1) : QString();
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return mapped ? UnicodeBlocks::codePointText(entry.codePoint) + QLatin1Char(' ')
                            + UnicodeBlocks::characterName(entry.codePoint)
                      : tr("Glyph %1, no code point").arg(entry.glyph);
    default:
        return {};
    }
}

QString GlyphMapModel::coverageText(const Block& block)
{
    return tr("%1 %2 of %3").arg(block.name).arg(block.covered).arg(block.assigned);
}

int GlyphMapModel::find(const QString& query, int from) const
{
    const QString text = query.trimmed();
    if (text.isEmpty() || m_mappedCount == 0)
        return -1;
    const qsizetype count = m_mappedCount;
    from = int(std::clamp<qsizetype>(from, 0, count - 1));
    // Visits each mapped row once, going round at the end: with 5 rows and a start at 3, the order
    // is 3, 4, 0, 1, 2.
    auto firstFrom = [&](auto&& matches) {
        for (qsizetype step = 0; step < count; ++step) {
            const qsizetype row = (from + step) % count;
            if (matches(row))
                return int(row);
        }
        return -1;
    };

    static const QRegularExpression codePoint(QStringLiteral("^[Uu]\\+([0-9A-Fa-f]{1,6})$"));
    if (const QRegularExpressionMatch match = codePoint.match(text); match.hasMatch()) {
        const char32_t wanted = char32_t(match.captured(1).toUInt(nullptr, 16));
        return firstFrom([&](qsizetype row) { return m_entries.at(row).codePoint == wanted; });
    }
    // Counted in code points, so a character stored as a surrogate pair is still one. The single
    // letter "a" therefore finds the character itself, not names containing it.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() == 1) {
        const char32_t wanted = char32_t(characters.first());
        return firstFrom([&](qsizetype row) { return m_entries.at(row).codePoint == wanted; });
    }

    // Built on the first name search only, as it looks up a name for every mapped row. The leading
    // space lets the first word of a name match like the later ones.
    if (m_names.isEmpty()) {
        m_names.reserve(count);
        for (qsizetype row = 0; row < count; ++row)
            m_names.append(QLatin1Char(' ') + UnicodeBlocks::characterName(m_entries.at(row).codePoint));
    }
    QStringList words;
    for (const QString& word : text.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(QLatin1Char(' ') + word);
    return firstFrom([&](qsizetype row) {
        const QString& name = m_names.at(row);
        // Every word must start a word of the name, in whatever order, after a space or a hyphen.
        // "minus" becomes " MINUS" and finds "HYPHEN-MINUS" through "-MINUS"; mid(1) drops the
        // added space.
        return std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
            return name.contains(word) || name.contains(QLatin1Char('-') + word.mid(1));
        });
    });
}
