// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/sidebarrowlayout.h"

// Places a row's parts from both edges inwards: icon left, button right, text in the space
// between, all centred on one middle line.
SidebarRowLayout SidebarRowLayout::of(const QRect& row, int nameHeight, int countHeight)
{
    SidebarRowLayout layout;
    const int centerY = row.center().y();
    layout.icon = QRect(row.left() + leadingInset, centerY - iconSlot / 2 + 1, iconSlot, iconSlot);
    // QRect::right() is the last pixel inside, hence the + 1: in a row 200 wide starting at 0, the
    // button covers 172 to 191 and leaves 8 free.
    layout.button = QRect(row.right() - trailingInset - buttonSlot + 1, centerY - buttonSlot / 2 + 1,
                          buttonSlot, buttonSlot);
    const int textLeft = layout.icon.right() + 1 + spacing;
    const int textRight = layout.button.left() - spacing;
    const int textHeight = nameHeight + 1 + countHeight;
    const int textTop = centerY - textHeight / 2 + 1;
    layout.text = QRect(QPoint(textLeft, textTop), QPoint(textRight, textTop + textHeight - 1));
    layout.name = QRect(textLeft, textTop, layout.text.width(), nameHeight);
    layout.count = QRect(textLeft, textTop + nameHeight + 1, layout.text.width(), countHeight);
    const int fieldHeight = nameHeight + 6;
    layout.renameField = QRect(textLeft - 4, centerY - fieldHeight / 2 + 1, layout.text.width() + 4, fieldHeight);
    return layout;
}
