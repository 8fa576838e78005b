// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>

class QEvent;

// Turns the mouse events a delegate receives into clicks on the buttons it paints in
// its rows: a click is a left press and a left release on the same button of the same
// row. Buttons are told apart by a small number that the caller's hit test returns
// for a point of the row (-1 for no button).
class RowButtonClicks final
{
public:
    struct Result
    {
        bool consumed = false; // the event fell on a button and must not reach the view
        int clicked = -1;      // the button clicked by this event, or -1
    };

    Result feed(QEvent* event, const QModelIndex& index, const std::function<int(const QPoint&)>& hit);

private:
    QPersistentModelIndex m_pressed;
    int m_pressedButton = -1;
};
