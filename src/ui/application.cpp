// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application.h"

#include "persistence/persistenceservice.h"
#include "services/fontactivationservice.h"
#include "state/appstate.h"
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

    // One state for the life of the process. Nothing is cancelled or written at exit:
    // every change was saved when it was made.
    AppState state(std::make_shared<FontActivationService>(), std::make_shared<PersistenceService>());
    MainWindow window(state);
    window.show();
    return QApplication::exec();
}

} // namespace Application
