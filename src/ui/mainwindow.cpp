// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quillery"));
    resize(1100, 700);
}

MainWindow::~MainWindow() = default;
