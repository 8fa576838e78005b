// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

class QPainter;
class QPalette;

// Paints what the health rows add to the kit's pane rows: the group header, the text
// buttons at the trailing end of a file row, and the accent badge that marks the newest
// version or the file applications get. The button rectangles come from actionRects(),
// which the delegate's clicks use too.
class HealthRowPainter final
{
public:
    // The size the buttons with these labels need side by side.
    static QSize actionsSize(const QStringList& labels);
    // The buttons' rectangles inside trailing, right-aligned, in the order of the labels;
    // when trailing is narrower than they need, each gives up room in proportion.
    static QList<QRect> actionRects(const QRect& trailing, const QStringList& labels);
    static void paintActions(QPainter* painter, const QList<QRect>& rects, const QStringList& labels,
                             const QPalette& palette);

    // A group's name over its summary, on a faint band, with a hairline above all but
    // the first group.
    static void paintHeader(QPainter* painter, const QRect& row, const QString& title, const QString& detail,
                            bool first, bool focused, const QPalette& palette);

    static int markedBadgeWidth(const QString& text);
    static void paintMarkedBadge(QPainter* painter, const QRect& rect, const QString& text, const QPalette& palette);
};
