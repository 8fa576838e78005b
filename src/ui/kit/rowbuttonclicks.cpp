// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rowbuttonclicks.h"

#include <QMouseEvent>

// Matches each left release against the stored press, using the caller's hit test for the button
// number. A press replaces the stored row and button, and a release clears them, so one press
// yields at most one click.
RowButtonClicks::Result RowButtonClicks::feed(QEvent* event, const QModelIndex& index,
                                              const std::function<int(const QPoint&)>& hit)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return {};
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return {};
    const int button = index.isValid() ? hit(mouse->position().toPoint()) : -1;
    if (type == QEvent::MouseButtonRelease) {
        const bool pressedOnButton = m_pressedButton >= 0;
        const bool same = button >= 0 && m_pressed.isValid() && m_pressed == index && m_pressedButton == button;
        m_pressed = QPersistentModelIndex();
        m_pressedButton = -1;
        // Press on button 1, release on button 2: consumed, clicked -1. Press on the row's text,
        // release on button 2: also consumed without a click.
        return {button >= 0 || pressedOnButton, same ? button : -1};
    }
    // A press, or the second press of a double click.
    m_pressed = button >= 0 ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressedButton = button;
    return {button >= 0, -1};
}
