// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/waterfallview.h"

#include "ui/kit/colors.h"
#include "ui/kit/typography.h"
#include "ui/preview/previewtexts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>

#include <cmath>

namespace {
// Lays out the same text once per waterfall size and stacks the results, each with its size in the
// left margin. The layouts are made on first need and kept until the text, the style or the width
// changes. Measuring, locating a line and painting each walk this list with the same rounded
// heights and gaps, so a change to the stacking must be made in all three.
constexpr int marginWidth = 32;   // the size numbers
constexpr int lineSpacing = 6;
} // namespace

WaterfallView::WaterfallView(SampleRenderer& renderer, QWidget* parent)
    : QWidget(parent)
    , m_renderer(renderer)
{
    // The fixed vertical policy makes the size hint the actual height, so invalidate() has to
    // report each change of it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleDescription(tr("Sample text at several sizes"));
    auto* copyAction = new QAction(tr("Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &WaterfallView::copy);
    addAction(copyAction);
    // The context menu is built by Qt from the widget's actions, so the Copy action serves both
    // menu and shortcut.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void WaterfallView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    invalidate();
}

void WaterfallView::setStyle(const SampleStyle& style)
{
    m_style = style;
    invalidate();
}

QList<double> WaterfallView::sizes() const
{
    return QList<double>(std::begin(PreviewTexts::waterfallSizes), std::end(PreviewTexts::waterfallSizes));
}

void WaterfallView::invalidate()
{
    m_layouts.reset();
    // Asking for the hint lays out all sizes at once, with the new text or style; the next paint
    // uses the same layouts.
    const int height = sizeHint().height();
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
    update();
}

const QList<SampleLayout>& WaterfallView::layouts() const
{
    if (!m_layouts) {
        QList<SampleLayout> made;
        // A copy, so that the loop can change the size while m_style keeps the one it was given.
        SampleStyle style = m_style;
        // One line per size: line breaks in the text become spaces.
        QString line = m_text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const double size : PreviewTexts::waterfallSizes) {
            style.pointSize = size;
            // A line is cut at the right edge, so only what can show there is shaped: no
            // glyph of a text font is narrower than a fifth of its size.
            const qsizetype fits = width() > 0 ? qsizetype(width() / (0.2 * size)) + 2 : line.size();
            // A width of 0 asks for an unwrapped line.
            made.append(m_renderer.layout(style, line.left(fits), 0));
        }
        m_layouts = std::move(made);
    }
    return *m_layouts;
}

QRect WaterfallView::lineRect(int line) const
{
    const QList<SampleLayout>& all = layouts();
    int y = 0;
    for (int i = 0; i < all.size(); ++i) {
        const int height = int(std::ceil(all[i].height));
        if (i == line)
            return {marginWidth, y, qMax(0, width() - marginWidth), height};
        y += height + lineSpacing;
    }
    return {};
}

QSize WaterfallView::sizeHint() const
{
    int height = 0;
    for (const SampleLayout& layout : layouts())
        height += int(std::ceil(layout.height)) + lineSpacing;
    // The loop adds a gap after each line, the last one too, so one is taken off: 12 and 14 give
    // 18 + 20 - 6 = 32.
    return {qMax(1, width()), qMax(0, height - lineSpacing)};
}

QSize WaterfallView::minimumSizeHint() const
{
    // Lines may be cut in width but not in height, so the full height is also the minimum.
    return {1, sizeHint().height()};
}

void WaterfallView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The number of characters shaped depends on the width, so a wider view needs new layouts; a
    // change of height alone keeps them.
    if (event->size().width() != event->oldSize().width())
        m_layouts.reset();
}

void WaterfallView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Colors::primaryText(palette());
    painter.setFont(Typography::font(Typography::Style::caption));
    const QList<SampleLayout>& all = layouts();
    int y = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const SampleLayout& layout = all[i];
        const int height = int(std::ceil(layout.height));
        const QRect line(0, y, width(), height);
        // Lines outside the area to repaint are skipped, but y still moves on below so that later
        // lines keep their place.
        if (line.intersects(event->rect())) {
            painter.setPen(Colors::secondaryText(palette()));
            // The number gets 32 - 6 = 26 pixels, which leaves a gap of 6 before the sample.
            painter.drawText(QRect(0, y, marginWidth - 6, height), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(PreviewTexts::waterfallSizes[i]));
            // The clip keeps glyphs out of the margin and within the line's height. It must be
            // undone before the next turn, or the next size number would be clipped away.
            painter.save();
            painter.setClipRect(QRect(marginWidth, y, width() - marginWidth, height));
            layout.draw(painter, QPointF(marginWidth, y), ink);
            painter.restore();
        }
        y += height + lineSpacing;
    }
}

void WaterfallView::copy() const
{
    QGuiApplication::clipboard()->setText(m_text);
}
