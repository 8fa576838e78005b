// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/harfbuzzface.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

// Every glyph of one font, one row each: first the glyphs that code points map to, by
// code point (a glyph two code points share appears twice), then the glyphs no code
// point reaches (alternates, ligatures, .notdef), by glyph id.
//
// The blocks are the Unicode blocks the font has at least one code point in, each with
// its first row and how many of its assigned code points the font maps.
//
// Character names are looked up when a row is asked for one; find() works them out for
// every mapped row on its first call and keeps them.
class GlyphMapModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlyphMapModel)

public:
    enum Role {
        GlyphRole = Qt::UserRole + 1,   // quint32 glyph id
        CodePointRole,                  // uint code point; invalid for an unmapped glyph
        CodePointTextRole,              // "U+0416", or "" for an unmapped glyph
        NameRole,                       // "CYRILLIC CAPITAL LETTER ZHE", or "Glyph 1234"
    };

    struct Block
    {
        int block = -1;       // index in UnicodeBlocks::all()
        int firstRow = 0;
        int covered = 0;      // mapped code points in the block
        int assigned = 0;     // assigned code points of the block
        QString name;
    };

    explicit GlyphMapModel(QObject* parent = nullptr);

    // Replaces the rows: mapping as HarfBuzzFace::glyphMapping() gives it (by code
    // point), glyphCount the face's number of glyphs.
    void setGlyphs(const QList<HarfBuzzFace::MappedGlyph>& mapping, unsigned int glyphCount);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int mappedCount() const { return int(m_mappedCount); }
    const QList<Block>& blocks() const { return m_blocks; }
    // "Cyrillic 256 of 256".
    static QString coverageText(const Block& block);

    // The first row at or after from (wrapping round) that the query finds, or -1. A
    // query of "U+" and hex digits finds that code point; a single character finds
    // itself; anything else finds names holding a word that starts with each of its
    // words, ignoring case ("zhe", "capital zhe").
    int find(const QString& query, int from = 0) const;

private:
    struct Entry
    {
        char32_t codePoint = 0;
        quint32 glyph = 0;
    };
    static constexpr char32_t noCodePoint = 0xFFFFFFFF;

    QList<Entry> m_entries;
    qsizetype m_mappedCount = 0;
    QList<Block> m_blocks;
    mutable QStringList m_names;   // upper case, one per mapped row, made by find()
};
