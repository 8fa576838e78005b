// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"
#include "model/licensestatus.h"

#include <QRect>
#include <QString>

class QPainter;
class QPalette;

// Draws one folder or font row of the column browser. A plain class so that the
// delegate, the tests and the snapshot tool all draw the same row.
//
// Left to right: the activation button, the node icon (a folder tinted by its licence
// colour, a font as a text glyph), the name elided in the middle, and for a folder a
// chevron. Behind it one of four backgrounds: selected in the active column (accent),
// selected elsewhere (unemphasised), hovered, or none; the current row of a selection of
// several also has an outline, white on the accent and accent elsewhere.
class FontNodeRowPainter final
{
public:
    struct Row
    {
        QString name;
        bool isDirectory = false;
        ActivationState activation = ActivationState::inactive;
        LicenseStatus license = LicenseStatus::none;
        bool isSelected = false;
        bool isHovered = false;
        bool isInActiveColumn = false;
        // The row the keyboard moves from, marked with an outline.
        bool isCurrent = false;
    };

    // The height of every row; all rows of a column are the same size.
    static int rowHeight();

    // Where the activation button sits in a row occupying `row`; the delegate paints it
    // there and takes clicks there, and nowhere else.
    static QRect buttonRect(const QRect& row);
    // Where the name is drawn, for a folder or a file.
    static QRect nameRect(const QRect& row, bool isDirectory);

    // Whether the name does not fit in its room and is drawn shortened.
    static bool isNameElided(const QRect& row, const QString& name, bool isDirectory);

    static void paint(QPainter* painter, const QRect& rowRect, const Row& row, const QPalette& palette);

private:
    static constexpr int verticalPadding = 4;
    static constexpr int horizontalPadding = 2;
    static constexpr int spacing = 6;
    static constexpr int buttonLeadingSpace = 4;
    static constexpr int iconWidth = 16;
    static constexpr int folderIconSize = 13;
    static constexpr int fileIconSize = 12;
    static constexpr int chevronSize = 10;
    static constexpr int chevronTrailingSpace = 6;
    static constexpr int backgroundInset = 2;
    static constexpr qreal backgroundRadius = 4;
    static constexpr qreal currentOutlineWidth = 1.5;
};
