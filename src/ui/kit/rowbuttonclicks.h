// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>

class QEvent;

// Turns the mouse events a delegate receives into clicks on the buttons it paints in
// its rows: a click is a left press and a left release on the same button of the same
// row. Buttons are told apart by a small number that the caller's hit test returns
// for a point of the row (-1 for no button). Every delegate that paints buttons in its
// rows goes through this, so they all answer the mouse alike.
//
// A double click counts as a second press, as it does on a push button: a double click
// on a button is two clicks. The release that ends a press on a button is consumed
// wherever it falls, so dragging off a button and letting go is neither a button click
// nor a click on the row.
class RowButtonClicks final
{
public:
    struct Result
    {
        bool consumed = false; // the event belongs to a button and must not reach the view
        int clicked = -1;      // the button clicked by this event, or -1
    };

    Result feed(QEvent* event, const QModelIndex& index, const std::function<int(const QPoint&)>& hit);

private:
    QPersistentModelIndex m_pressed;
    int m_pressedButton = -1;
};
