// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchstate.h"
#include "benchsupport.h"

#include "persistence/persistenceservice.h"
#include "services/fontactivating.h"
#include "state/appstate.h"
#include "ui/application.h"

#include <QDir>
#include <QSettings>
#include <QTest>
#include <QUrl>

namespace Bench {

namespace {

// Stands in for real font activation in a benchmark state: both calls report success and touch no
// file.
class NoActivation final : public FontActivating
{
public:
    bool activateFont(const QUrl&) override { return true; }
    bool deactivateFont(const QUrl&) override { return true; }
};

// Milliseconds: 600 seconds, or ten minutes.
constexpr int scanTimeoutMs = 600000;

} // namespace

std::unique_ptr<AppState> emptyState(const QString& storeFolder)
{
    const QDir folder(storeFolder);
    auto settings = std::make_shared<QSettings>(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    auto persistence = std::make_shared<PersistenceService>(folder.filePath(QStringLiteral("store")), settings);
    return Application::makeState(std::make_shared<NoActivation>(), persistence);
}

std::unique_ptr<AppState> scannedState(const QString& storeFolder, const QString& root)
{
    useHomeIn(QDir(storeFolder).filePath(QStringLiteral("home")));
    std::unique_ptr<AppState> state = emptyState(storeFolder);
    state->addSource(QUrl::fromLocalFile(root));
    // The face index pass that follows the scan reads every file on most cores: what is
    // measured next must not share the machine with it.
    if (!QTest::qWaitFor([&] { return !state->isIndexing() && !state->faceIndexProgress().updating; }, scanTimeoutMs))
        return nullptr;
    return state;
}

} // namespace Bench
