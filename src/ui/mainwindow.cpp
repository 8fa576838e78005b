// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include "state/appstate.h"

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent)
    , state(state)
{
    setWindowTitle(QStringLiteral("Quillery"));
    resize(1100, 700);
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first call loads anything; showing the window again changes nothing.
    state.loadPersistedState();
}
