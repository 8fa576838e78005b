// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-startup DIR [ACTIVE]: a start of the application with DIR as its one
// source and ACTIVE of its fonts stored as activated, in a temporary storage folder and a
// temporary user font folder. Times how long the window waits (load_ms), the first scan
// (first_refresh_ms) and the restore of the activated fonts (restore_ms).
#include "benchsupport.h"

#include "model/fontnode.h"
#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"
#include "services/fontactivationservice.h"
#include "state/appstate.h"
#include "ui/application.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QString dir = Bench::folderArgument(argc, argv, 1, 2, "quillery-bench-startup DIR [ACTIVE]");
    if (dir.isEmpty())
        return 2;
    QTemporaryDir temp;
    // fontconfig reads these when the activation service first uses it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(temp.filePath(QStringLiteral("cache"))));
    QCoreApplication app(argc, argv);
    const int wanted = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000;

    QSet<QString> active;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (active.size() < wanted && it.hasNext()) {
        const QString path = it.next();
        if (FontNode::hasFontExtension(path))
            active.insert(path);
    }

    auto settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    auto persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
    persistence->saveSources({{QUuid::createUuid(), dir, QFileInfo(dir).fileName()}});
    persistence->saveActivatedFonts(active);

    const std::unique_ptr<AppState> owned =
        Application::makeState(std::make_shared<FontActivationService>(temp.filePath(QStringLiteral("data/fonts"))), persistence);
    AppState& state = *owned;
    QElapsedTimer timer;
    timer.start();
    state.loadPersistedState();
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    double refreshMs = -1;
    double restoreMs = -1;
    // A real event loop: the waits of QTest sleep between rounds, which would count here.
    QEventLoop loop;
    const auto check = [&] {
        if (refreshMs < 0 && !state.isIndexing())
            refreshMs = double(timer.nsecsElapsed()) / 1e6;
        if (restoreMs < 0 && !state.isProcessing())
            restoreMs = double(timer.nsecsElapsed()) / 1e6;
        if (refreshMs >= 0 && restoreMs >= 0)
            loop.quit();
    };
    QObject::connect(&state, &AppState::isIndexingChanged, &loop, check);
    QObject::connect(&state, &AppState::isProcessingChanged, &loop, check);
    check();
    if (refreshMs < 0 || restoreMs < 0)
        loop.exec();

    // The floor under the restore: plain links to the same fonts and one cache rebuild.
    const double baselineMs = Bench::symlinkBaselineMs(QStringList(active.cbegin(), active.cend()),
                                                       temp.filePath(QStringLiteral("baseline")));

    Bench::print("fonts", qint64(state.fileSystemService()->allFontsCache(dir).value_or(QList<FontNode>()).size()));
    Bench::print("stored_active", qint64(active.size()));
    Bench::print("restored", qint64(state.activatedFonts().size()));
    Bench::print("load_ms", loadMs, 2);
    Bench::print("first_refresh_ms", refreshMs, 1);
    Bench::print("restore_ms", restoreMs, 1);
    Bench::print("restore_baseline_ms", baselineMs, 1);
    Bench::print("restore_ratio", baselineMs > 0 ? restoreMs / baselineMs : 0.0, 2);
    return 0;
}
