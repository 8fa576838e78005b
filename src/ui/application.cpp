// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application.h"

#include "ui/mainwindow.h"

#include <QApplication>

namespace Application {

int run(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillery"));
    QApplication::setOrganizationName(QStringLiteral("Quillery"));
    QApplication::setDesktopFileName(QStringLiteral("quillery"));
    QApplication::setQuitOnLastWindowClosed(true);

    MainWindow window;
    window.show();
    return QApplication::exec();
}

} // namespace Application
