// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The blocks of the Unicode standard and the names of its characters, as the system's
// ICU knows them.
namespace UnicodeBlocks {

struct Block
{
    QString name;          // "Cyrillic", "CJK Unified Ideographs Extension B"
    char32_t first = 0;
    char32_t last = 0;
    int assigned = 0;      // code points of the block that are not unassigned
};

// Every block, by code point. Worked out once and kept; safe from any thread.
const QList<Block>& all();
// The index in all() of the block holding the code point, or -1 when it is in none.
int indexOf(char32_t codePoint);

// The character's name ("CYRILLIC CAPITAL LETTER ZHE"); for characters without one, a
// label in angle brackets ("<control-000A>"). Empty for a value outside Unicode.
QString characterName(char32_t codePoint);

// A code point as the glyph map writes it: "U+0416", "U+1F600".
QString codePointText(char32_t codePoint);

} // namespace UnicodeBlocks
