// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>

// name itself, or name followed by " 2", " 3", ...: the first that no item of the list
// (anything with a name field) has, compared exactly.
template<typename List>
QString unusedName(const QString& name, const List& items)
{
    const auto taken = [&](const QString& text) {
        return std::any_of(items.cbegin(), items.cend(), [&](const auto& item) { return item.name == text; });
    };
    QString candidate = name;
    for (int n = 2; taken(candidate); ++n)
        candidate = name + u' ' + QString::number(n);
    return candidate;
}
