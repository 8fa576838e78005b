// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Where the parts of a source or collection row lie. Painting, clicking, tooltips and
// the rename field all use this one computation, so what is seen is what is hit.
struct SidebarRowLayout
{
    static constexpr int leadingInset = 10;
    static constexpr int trailingInset = 8;
    static constexpr int iconSlot = 18;
    static constexpr int spacing = 8;
    static constexpr int buttonSlot = 20; // the activation face is centred in it
    static constexpr int rowHeight = 38;
    static constexpr int headerHeight = 26;
    static constexpr int collectionsHeaderInset = 15;

    QRect icon;
    QRect text;   // the name and the count line together
    QRect name;
    QRect count;
    QRect button;
    QRect renameField;

    static SidebarRowLayout of(const QRect& row, int nameHeight, int countHeight);
};
