// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/dividersplitter.h"

#include "ui/kit/colors.h"

#include <QPainter>

namespace {

// Gives a splitter handles that paint a single line in the separator colour. QSplitter calls
// createHandle() whenever it needs a handle, and the DividerHandle made there draws itself from
// its own orientation, size and palette.
class DividerHandle final : public QSplitterHandle
{
public:
    DividerHandle(Qt::Orientation orientation, QSplitter* parent)
        : QSplitterHandle(orientation, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Only the line: the rest of the grip area lies over the neighbours and shows them.
        QPainter painter(this);
        // A horizontal splitter sets its panes side by side, so its line runs from top to bottom;
        // in a handle 7 pixels wide it lies at x = 3.
        const QRect line = orientation() == Qt::Horizontal ? QRect(width() / 2, 0, 1, height())
                                                           : QRect(0, height() / 2, width(), 1);
        painter.fillRect(line, Colors::separator(palette()));
    }
};

} // namespace

DividerSplitter::DividerSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(lineWidth);
}

DividerSplitter::~DividerSplitter() = default;

QSplitterHandle* DividerSplitter::createHandle()
{
    return new DividerHandle(orientation(), this);
}
