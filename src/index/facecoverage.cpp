// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/facecoverage.h"

namespace {

// Packs sorted code point ranges into bytes and reads them back. putVarint and getVarint handle
// single numbers, seven bits a byte, low bits first. encode, decode and coversAll all track next,
// the code point after the previous range, from which the gaps are counted.
void putVarint(QByteArray& out, quint32 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// Moves at past the number. Fails when the bytes end inside it or a fifth byte still announces
// another. AC 02 reads as 44 + 2 * 128 = 300.
bool getVarint(const QByteArray& bytes, qsizetype& at, quint32& value)
{
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= bytes.size())
            return false;
        const auto byte = quint8(bytes[at++]);
        value |= quint32(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace

QByteArray FaceCoverage::encode(const QList<FontFaces::CodePointRange>& ranges)
{
    QByteArray out;
    out.reserve(ranges.size() * 3);
    quint32 next = 0;
    // Ranges must be ascending and not overlap, or the gap wraps around. 20-7E and A0-FF (hex)
    // become 32, 94, 33, 95: the second gap runs from 7F to A0.
    for (const FontFaces::CodePointRange& range : ranges) {
        putVarint(out, quint32(range.first) - next);
        putVarint(out, quint32(range.last - range.first));
        next = quint32(range.last) + 1;
    }
    return out;
}

QList<FontFaces::CodePointRange> FaceCoverage::decode(const QByteArray& bytes)
{
    QList<FontFaces::CodePointRange> ranges;
    qsizetype at = 0;
    // 64 bits wide, so that adding two 32-bit values from damaged bytes cannot wrap past the range
    // check.
    quint64 next = 0;
    while (at < bytes.size()) {
        quint32 gap = 0;
        quint32 length = 0;
        if (!getVarint(bytes, at, gap) || !getVarint(bytes, at, length) || next + gap + length > 0x10FFFF)
            return {};
        const quint64 first = next + gap;
        ranges.append({char32_t(first), char32_t(first + length)});
        next = first + length + 1;
    }
    return ranges;
}

// Walks both ascending sequences side by side and stops at the last wanted character, without
// decoding the rest. An empty list of characters is covered by any bytes, even none.
bool FaceCoverage::coversAll(const QByteArray& encoded, const QList<char32_t>& sortedCharacters)
{
    qsizetype wanted = 0;
    qsizetype at = 0;
    quint64 next = 0;
    while (wanted < sortedCharacters.size()) {
        quint32 gap = 0;
        quint32 length = 0;
        if (at >= encoded.size() || !getVarint(encoded, at, gap) || !getVarint(encoded, at, length))
            return false;
        const quint64 first = next + gap;
        const quint64 last = first + length;
        next = last + 1;
        while (wanted < sortedCharacters.size() && sortedCharacters[wanted] <= last) {
            // The character lies in the gap before this range, and later ranges start higher
            // still.
            if (sortedCharacters[wanted] < first)
                return false;
            ++wanted;
        }
    }
    return true;
}
