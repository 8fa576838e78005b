// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// What a window manager or another client sees of the display in $DISPLAY: windows by
// name through xwininfo and xprop, as a person would check them, and through the X
// protocol the two things a window manager does: stack windows and ask one to close.
namespace X11Probe {

// What went wrong in the last xwininfo or xprop call (its exit status and standard
// error, or that it did not finish), or why findWindow() found nothing; empty after a
// clean call. For failure messages.
QString lastProblem();

// The top-level window with a class whose name is exactly name, or 0.
std::uint32_t findWindow(const QString& name);
// "IsViewable" when mapped and visible.
QString mapState(std::uint32_t window);
// The value of a text property (_NET_WM_NAME, WM_NAME, WM_CLASS) as xprop prints it.
QString property(std::uint32_t window, const QString& name);

// The root's children, bottom-most first.
QList<std::uint32_t> stackingOrder();
// A plain mapped window covering the top-left of the screen; 0 on failure.
std::uint32_t createCover(int width, int height);
void destroyWindow(std::uint32_t window);
// Sends WM_DELETE_WINDOW, as a window manager's close button does.
bool requestClose(std::uint32_t window);

} // namespace X11Probe
