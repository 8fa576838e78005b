// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <random>

namespace FontMutatorDetail {

struct Table
{
    quint32 offset = 0;
    quint32 length = 0;
};

inline quint32 be32(const QByteArray& bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Where the tables of the original file start, so corruption can aim at their headers.
inline QList<Table> tablesOf(const QByteArray& font)
{
    QList<Table> tables;
    const quint32 count = be32(font, 4) >> 16;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        const Table table{be32(font, record + 8), be32(font, record + 12)};
        if (table.offset < quint32(font.size()))
            tables.append(table);
    }
    return tables;
}

} // namespace FontMutatorDetail

// Damaged copies of a real font: cuts, flipped bits and extreme values aimed at the
// table directory and the table headers. The same seed gives the same copies, so a
// failure repeats.
class FontMutator
{
public:
    FontMutator(const QByteArray& original, quint32 seed) : original(original), tables(FontMutatorDetail::tablesOf(original)), random(seed) {}

    QByteArray next()
    {
        QByteArray bytes = original;
        switch (pick(5)) {
        case 0:   // cut anywhere, often inside the headers
            bytes.truncate(pick(2) ? pick(qMin<qsizetype>(4096, bytes.size())) : pick(bytes.size()));
            break;
        case 1:   // flip bits in the table directory and the first tables
            for (int n = 1 + pick(4); n > 0; --n)
                flip(bytes, pick(qMin<qsizetype>(4096, bytes.size())));
            break;
        case 2:   // flip bits at the start of a table, where its counts and offsets are
            for (int n = 1 + pick(4); n > 0; --n)
                flip(bytes, tableStart() + pick(64));
            break;
        case 3:   // an extreme value in a table header field
            writeExtreme(bytes, tableStart() + 2 * pick(32));
            break;
        default:   // an extreme value in the directory, then a cut
            writeExtreme(bytes, 4 + 4 * pick(3 + 4 * qMax<qsizetype>(1, tables.size())));
            if (pick(2))
                bytes.truncate(bytes.size() - pick(bytes.size() / 2));
            break;
        }
        return bytes;
    }

private:
    qsizetype pick(qsizetype bound) { return bound <= 0 ? 0 : std::uniform_int_distribution<qsizetype>(0, bound - 1)(random); }

    qsizetype tableStart() { return tables.isEmpty() ? 0 : tables[pick(tables.size())].offset; }

    void flip(QByteArray& bytes, qsizetype at)
    {
        if (at < bytes.size())
            bytes[at] = char(bytes[at] ^ (1 << pick(8)));
    }

    void writeExtreme(QByteArray& bytes, qsizetype at)
    {
        static constexpr quint32 extremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        const quint32 value = extremes[pick(8)];
        const int width = pick(2) ? 4 : 2;
        for (int i = 0; i < width && at + i < bytes.size(); ++i)
            bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
    }

    const QByteArray original;
    const QList<FontMutatorDetail::Table> tables;
    std::mt19937 random;
};

