// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/sampletextview.h"

#include "ui/kit/colors.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <cmath>

// Keeps one text, one style and one cached layout, and both measures and paints from that layout.
// A new text or style drops the cache, measures the height at the current width and tells the
// parent layout only if that height changed. Measuring fills the cache, so the paint that follows
// can reuse it. Copying works on the stored text and needs no layout.
SampleTextView::SampleTextView(SampleRenderer& renderer, QWidget* parent)
    : QWidget(parent)
    , m_renderer(renderer)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the parent layout would not ask heightForWidth(), and wrapped lines would
    // not make the view taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::ClickFocus);
    auto* copyAction = new QAction(tr("Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut fires only while this view has the focus, which a click gives it; a window-wide
    // one could clash with other Copy actions.
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &SampleTextView::copy);
    addAction(copyAction);
}

void SampleTextView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    invalidate();
}

void SampleTextView::setStyle(const SampleStyle& style)
{
    m_style = style;
    invalidate();
}

void SampleTextView::invalidate()
{
    m_layout.reset();
    m_layoutWidth = -1;
    // Only a change of height needs the enclosing layout; a slider drag that keeps the
    // line count repaints this widget alone.
    const int height = heightForWidth(width());
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
    update();
}

// Returns the cached layout or makes one for the width asked. There is a single slot, so asking
// for another width replaces it; the returned reference holds only until then or until
// invalidate().
const SampleLayout& SampleTextView::layoutFor(int width) const
{
    if (!m_layout || m_layoutWidth != width) {
        // Before the first resize there is no width yet: lay out unwrapped rather than
        // one glyph per line.
        m_layout = m_renderer.layout(m_style, m_text, width > 0 ? width : 0);
        m_layoutWidth = width;
    }
    return *m_layout;
}

bool SampleTextView::fontFound()
{
    return layoutFor(width()).fontFound;
}

int SampleTextView::heightForWidth(int width) const
{
    // Rounded up so that the last fraction of a line is not cut off: 40.2 gives 41.
    return int(std::ceil(layoutFor(width).height));
}

QSize SampleTextView::sizeHint() const
{
    return {qMax(1, width()), heightForWidth(width())};
}

QSize SampleTextView::minimumSizeHint() const
{
    // The view may be squeezed to almost nothing; the default would be no help, since sizeHint()
    // follows the current width.
    return {1, 0};
}

void SampleTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int height = heightForWidth(width());
    // A new width can wrap the text into more or fewer lines. Comparing first avoids asking for a
    // new geometry on each resize that keeps the height.
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
}

void SampleTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    layoutFor(width()).draw(painter, QPointF(0, 0), Colors::primaryText(palette()));
}

void SampleTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addActions(actions());
    menu.exec(event->globalPos());
}

void SampleTextView::copy() const
{
    QGuiApplication::clipboard()->setText(m_text);
}
