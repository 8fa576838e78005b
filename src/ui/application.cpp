// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application.h"

#include "persistence/persistenceservice.h"
#include "platform/xattrtagstore.h"
#include "services/findertagservice.h"
#include "services/fontactivationservice.h"
#include "services/fontmetadata.h"
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"
#include "state/appstate.h"
#include "ui/mainwindow.h"

#include <QApplication>

namespace Application {

std::unique_ptr<AppState> makeState(std::shared_ptr<FontActivating> activation,
                                    std::shared_ptr<PersistenceService> persistence,
                                    std::shared_ptr<TagStore> tagStore)
{
    if (!tagStore)
        tagStore = std::make_shared<XattrTagStore>();
    auto registry = std::make_shared<FontRegistry>();
    auto preview = std::make_shared<FontPreviewService>(128, &FontMetadata::load, *registry);
    return std::make_unique<AppState>(std::move(activation), std::move(persistence),
                                      std::make_shared<FinderTagService>(std::move(tagStore)), registry, preview);
}

int run(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillery"));
    QApplication::setOrganizationName(QStringLiteral("Quillery"));
    QApplication::setDesktopFileName(QStringLiteral("quillery"));
    QApplication::setQuitOnLastWindowClosed(true);

    // One state and one set of services for the life of the process; nothing below the
    // shell makes its own. Nothing is cancelled or written at exit: every change was
    // saved when it was made.
    const std::unique_ptr<AppState> state =
        makeState(std::make_shared<FontActivationService>(), std::make_shared<PersistenceService>());
    MainWindow window(*state);
    window.show();
    return QApplication::exec();
}

} // namespace Application
