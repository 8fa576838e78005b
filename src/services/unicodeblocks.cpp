// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/unicodeblocks.h"

#include <unicode/uchar.h>
#include <unicode/ucpmap.h>

#include <algorithm>

namespace UnicodeBlocks {

namespace {

// Reads the block list from ICU once and answers lookups from that sorted list; character names
// are asked of ICU on each call. If ICU has no block data the list is empty and indexOf() finds
// nothing.
QList<Block> makeBlocks()
{
    QList<Block> blocks;
    UErrorCode error = U_ZERO_ERROR;
    // ICU owns the map, so it is not closed here.
    const UCPMap* map = u_getIntPropertyMap(UCHAR_BLOCK, &error);
    if (U_FAILURE(error))
        return blocks;
    UChar32 start = 0;
    uint32_t value = 0;
    // The map walks ranges of one value, so this is one step per block, not per code point.
    while (start <= 0x10FFFF) {
        const UChar32 end = ucpmap_getRange(map, start, UCPMAP_RANGE_NORMAL, 0, nullptr, nullptr, &value);
        if (end < 0)
            break;
        // Ranges outside every block are skipped, which leaves gaps between entries.
        if (value != UBLOCK_NO_BLOCK) {
            const char* name = u_getPropertyValueName(UCHAR_BLOCK, int32_t(value), U_LONG_PROPERTY_NAME);
            QString text = QString::fromLatin1(name ? name : "").replace(QLatin1Char('_'), QLatin1Char(' '));
            int assigned = 0;
            for (UChar32 c = start; c <= end; ++c)
                assigned += u_charType(c) != U_UNASSIGNED;
            blocks.append({std::move(text), char32_t(start), char32_t(end), assigned});
        }
        // After the last range this is 0x110000, which ends the loop.
        start = end + 1;
    }
    return blocks;
}

} // namespace

const QList<Block>& all()
{
    static const QList<Block> blocks = makeBlocks();
    return blocks;
}

int indexOf(char32_t codePoint)
{
    const QList<Block>& blocks = all();
    // Finds the first block starting after the code point; the one before it is the only
    // candidate. For U+0416 that is the block starting at U+0400.
    const auto found = std::upper_bound(blocks.cbegin(), blocks.cend(), codePoint,
                                        [](char32_t c, const Block& block) { return c < block.first; });
    if (found == blocks.cbegin())
        return -1;
    const auto block = found - 1;
    // The candidate may end before the code point, which then lies in a gap.
    return codePoint <= block->last ? int(block - blocks.cbegin()) : -1;
}

QString characterName(char32_t codePoint)
{
    if (codePoint > 0x10FFFF)
        return {};
    char buffer[128];
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = u_charName(UChar32(codePoint), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &error);
    if (U_SUCCESS(error) && length > 0)
        return QString::fromLatin1(buffer, length);
    // ICU calls do nothing when handed an earlier failure, so the code is reset before the second
    // try.
    error = U_ZERO_ERROR;
    length = u_charName(UChar32(codePoint), U_EXTENDED_CHAR_NAME, buffer, sizeof buffer, &error);
    return U_SUCCESS(error) ? QString::fromLatin1(buffer, length) : QString();
}

QString codePointText(char32_t codePoint)
{
    // Four is a minimum width: 0x41 gives "U+0041", while longer values keep all their digits.
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace UnicodeBlocks
