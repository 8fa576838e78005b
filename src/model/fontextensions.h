// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// The file extensions of the fonts the program lists and activates, in lower case. A
// file is a font exactly when its extension is one of these in any letter case; every
// other list of them (FontNode::fontExtensions(), the scanner's quick check of raw
// names) is made from this one.
namespace FontExtensions {

inline constexpr std::array<std::string_view, 5> all{"ttf", "otf", "ttc", "otc", "dfont"};

inline constexpr std::size_t longest =
    std::max_element(all.begin(), all.end(), [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
        ->size();

// Whether the extension (without its dot) is a font extension, comparing ASCII letters
// without regard to case. Bytes outside ASCII never match.
constexpr bool matchesAscii(std::string_view extension)
{
    if (extension.empty() || extension.size() > longest)
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::any_of(all.begin(), all.end(), [&](std::string_view candidate) {
        return std::equal(candidate.begin(), candidate.end(), extension.begin(), extension.end(),
                          [&](char a, char b) { return a == lower(b); });
    });
}

} // namespace FontExtensions
