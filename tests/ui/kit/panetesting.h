// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPalette>
#include <QWidget>

// Small helpers shared by the pane tests: fixed light and dark palettes, pixel counts
// on a grab, drops sent through a real widget, and icon files.
namespace PaneTesting {

inline QPalette palette(bool dark)
{
    QPalette p;
    const QColor window = dark ? QColor(0x24, 0x24, 0x24) : QColor(0xf6, 0xf5, 0xf4);
    const QColor base = dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xff, 0xff, 0xff) : QColor(0x00, 0x00, 0x00);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

// How many pixels of rect in image are within tolerance of colour in each channel.
inline int countColor(const QImage& image, const QRect& rect, const QColor& color, int tolerance = 40)
{
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) <= tolerance && qAbs(c.green() - color.green()) <= tolerance
                && qAbs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The widget painted at a device pixel ratio of 1, so logical rectangles are pixels.
inline QImage grabAt1x(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

// Drags data over the widget to pos and drops it there, as a drag from another program
// would. Returns whether the drop was accepted, and sets *action to the action taken.
inline bool drop(QWidget* target, const QPoint& pos, QMimeData* data, Qt::DropActions actions,
                 Qt::DropAction* action = nullptr)
{
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent dropEvent(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    if (action)
        *action = dropEvent.dropAction();
    return dropEvent.isAccepted();
}

inline QString writeSvg(const QString& path, const QColor& fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
                              "<rect width=\"32\" height=\"32\" fill=\"%1\"/></svg>")
                   .arg(fill.name())
                   .toUtf8());
    return path;
}

inline QString writePng(const QString& path, const QColor& fill)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(fill);
    return image.save(path, "PNG") ? path : QString();
}

} // namespace PaneTesting
