// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QPalette;
class QRect;
class QStyleOptionViewItem;
struct PaneRowLayout;

// Paints the parts the member rows and the search result rows have in common.
class PaneRowPainter final
{
public:
    static QFont nameFont();   // 13 medium
    static QFont detailFont(); // 11
    static QFont badgeFont();  // 10

    // The faint accent band behind a hovered row.
    static void paintHover(QPainter* painter, const QRect& row, const QPalette& palette);
    // The stronger accent band behind a selected row, under which the texts keep their
    // colours.
    static void paintSelection(QPainter* painter, const QRect& row, const QPalette& palette);
    static void paintActivation(QPainter* painter, const PaneRowLayout& layout, ActivationState state,
                                const QPalette& palette);
    // The name on one line, truncated as given, over the detail line (none when empty).
    static void paintTexts(QPainter* painter, const PaneRowLayout& layout, const QString& name, Qt::TextElideMode elide,
                           const QColor& nameColor, const QString& detail, const QPalette& palette);
    // The source name on its rounded badge.
    static void paintBadge(QPainter* painter, const QRect& rect, const QString& text, const QPalette& palette);
    // The width a badge needs to show all of text.
    static int badgeWidth(const QString& text);
    // The text as a badge of that rectangle shows it: whole when it fits, elided in the
    // middle when the row is short of room.
    static QString badgeText(const QString& text, const QRect& rect);
    static int badgeHeight();

private:
    static void paintBand(QPainter* painter, const QRect& row, const QColor& colour);
};
