// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/fontnoderowpainter.h"

#include "ui/kit/activationbuttonpainter.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/licensecolors.h"
#include "ui/kit/typography.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>

namespace {

// Computes the row's layout from its rectangle and draws the row in layers: background, outline,
// button, icon, name and chevron. The geometry functions are shared with the delegate, so a change
// to buttonRect() or nameRect() moves the click area and the tooltip test along with the drawing.
// Positions are derived from the button towards the right for the icon and name, and from the
// row's right edge inwards for the chevron.
QRectF centred(const QRect& box, qreal size)
{
    // Dividing by 2.0 keeps half pixels: a 13 wide icon in a 16 wide box starts 1.5 from its left.
    return QRectF(box.left() + (box.width() - size) / 2.0, box.top() + (box.height() - size) / 2.0, size, size);
}

} // namespace

int FontNodeRowPainter::rowHeight()
{
    // The taller of text and button decides, so a larger font grows the row and a small one never
    // clips the button.
    const int content = qMax(QFontMetrics(Typography::font(Typography::Style::body)).height(),
                             ActivationButtonPainter::size);
    return content + 2 * verticalPadding;
}

QRect FontNodeRowPainter::buttonRect(const QRect& row)
{
    const int size = ActivationButtonPainter::size;
    return QRect(row.left() + horizontalPadding + buttonLeadingSpace, row.top() + (row.height() - size) / 2, size, size);
}

QRect FontNodeRowPainter::nameRect(const QRect& row, bool isDirectory)
{
    // QRect::right() is the last pixel inside, hence the + 1. The name starts 6 + 16 + 6 = 28
    // after the button, which leaves room for the icon box that paint() places there.
    const int left = buttonRect(row).right() + 1 + spacing + iconWidth + spacing;
    int right = row.right() - horizontalPadding;
    if (isDirectory)
        right -= chevronTrailingSpace + chevronSize + 2 * spacing; // the spacer between them may be empty
    return QRect(QPoint(left, row.top() + verticalPadding), QPoint(right, row.bottom() - verticalPadding));
}

bool FontNodeRowPainter::isNameElided(const QRect& row, const QString& name, bool isDirectory)
{
    const QFontMetrics metrics(Typography::font(Typography::Style::body));
    // Must use the same font, elide mode and width as paint(), or the tooltip would disagree with
    // the drawn name.
    return metrics.elidedText(name, Qt::ElideMiddle, nameRect(row, isDirectory).width()) != name;
}

void FontNodeRowPainter::paint(QPainter* painter, const QRect& rowRect, const Row& row, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool emphasised = row.isSelected && row.isInActiveColumn;

    // Stays invalid, and so unfilled, for a plain row. Selection is tested before hover, so a
    // selected row does not change under the pointer.
    QColor background;
    if (emphasised)
        background = Colors::accent(palette);
    else if (row.isSelected)
        background = Colors::selectedInactiveBackground(palette);
    else if (row.isHovered)
        background = Colors::hoverBackground(palette);
    if (background.isValid()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rowRect.adjusted(backgroundInset, 0, -backgroundInset, 0)), backgroundRadius,
                             backgroundRadius);
        painter->fillPath(shape, background);
    }
    if (row.isCurrent) {
        // A stroke is centred on its path, so moving the path in by half the pen, 0.75, keeps the
        // outline within the background's edge.
        const qreal half = currentOutlineWidth / 2;
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rowRect.adjusted(backgroundInset, 0, -backgroundInset, 0))
                                   .adjusted(half, half, -half, -half),
                               backgroundRadius, backgroundRadius);
        painter->strokePath(outline, QPen(emphasised ? Colors::white() : Colors::accent(palette), currentOutlineWidth));
    }

    ActivationButtonPainter::paint(painter, buttonRect(rowRect), row.activation, palette, emphasised);

    const QRect button = buttonRect(rowRect);
    // Repeats the offset used in nameRect(); the two must change together or the icon and name
    // would overlap or drift apart.
    const QRect iconBox(button.right() + 1 + spacing, rowRect.top(), iconWidth, rowRect.height());
    const QColor onAccent = Colors::white();
    if (row.isDirectory) {
        const QColor tint = emphasised ? LicenseColors::selectedColor(row.license) : LicenseColors::color(row.license);
        Icons::paint(painter, centred(iconBox, folderIconSize), Icons::Symbol::folder, tint);
    } else {
        Icons::paint(painter, centred(iconBox, fileIconSize), Icons::Symbol::textDocument,
                     emphasised ? onAccent : Colors::secondaryText(palette));
    }

    const QFont font = Typography::font(Typography::Style::body);
    const QRect textRect = nameRect(rowRect, row.isDirectory);
    painter->setFont(font);
    painter->setPen(emphasised ? onAccent : Colors::primaryText(palette));
    // Elided by hand because drawText() would cut off a long name without an ellipsis.
    const QString text = QFontMetrics(font).elidedText(row.name, Qt::ElideMiddle, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);

    if (row.isDirectory) {
        // The + 1 again allows for the inclusive right edge. In a row from 0 to 199 the chevron
        // covers 182 to 191 and a folder's name ends at 169, leaving 12 pixels, twice the spacing,
        // between them.
        const QRect chevronBox(rowRect.right() - horizontalPadding - chevronTrailingSpace - chevronSize + 1,
                               rowRect.top(), chevronSize, rowRect.height());
        const QColor chevron = emphasised ? Colors::withOpacity(onAccent, 0.7) : Colors::secondaryText(palette);
        Icons::paint(painter, centred(chevronBox, chevronSize), Icons::Symbol::chevronRight, chevron);
    }
    painter->restore();
}
