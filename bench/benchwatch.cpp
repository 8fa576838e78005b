// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-watch DIR: scans DIR as the one source of an application state with
// folder watching on, opens the first folders of the browser, then adds font files and
// times how long each takes to reach the browser's model:
//   appear_shown_ms    the median of 20 files added to the folders shown (watched);
//   appear_unshown_ms  the median of 5 files added to folders no watch covers (beyond
//                      the budget), found by the stamp check a window focus starts; when
//                      every folder is watched, folders that are watched but not shown;
//   idle_cpu_percent   the process's processor time over 10 s of doing nothing, with
//                      every watch in place, against the wall time.
// Also prints the number of scanned folders, the watch budget and the watches held.
// The files it adds are removed again before it ends.
#include "benchstate.h"
#include "benchsupport.h"

#include "model/fileurl.h"
#include "scanning/filesystemservice.h"
#include "services/folderwatchservice.h"
#include "state/appstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {

constexpr int shownSamples = 20;
constexpr int unshownSamples = 5;
constexpr int idleSeconds = 10;
constexpr int waitLimitMs = 20000;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Adds a file to folder and returns the milliseconds until the state's scanner lists
// it, or -1 when it does not within the limit.
double timeToAppear(AppState& state, const QString& folder, const QString& name, QStringList& made,
                    bool checkStamps)
{
    const QString path = FileUrl::appending(folder, name);
    QElapsedTimer clock;
    clock.start();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return -1;
    }
    made.append(path);
    if (checkStamps)
        state.checkFolderStamps();
    const bool seen = QTest::qWaitFor([&] { return state.fileSystemService()->existingPathsContains(path); }, waitLimitMs);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // Let the refresh settle before the next sample.
    QTest::qWait(60);
    return seen ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // The state keeps its face index in this run's folder, not the user's cache.
    QTemporaryDir store;
    Bench::useHomeIn(store.path());
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillery-bench-watch DIR\n");
        return 2;
    }
    const QString root = FileUrl::normalized(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<AppState> state = Bench::scannedState(store.path(), root);
    if (!state) {
        std::fprintf(stderr, "the scan did not finish\n");
        return 1;
    }
    state->setFolderWatchingEnabled(true);

    // Open the first folder of each of the first two columns.
    for (int level = 0; level < 2; ++level) {
        const QList<FontNode> column = state->cachedColumns().value(level);
        if (column.isEmpty() || !column.first().isDirectory())
            break;
        state->selectNode(column.first(), level);
    }
    const FolderWatchService& watch = *state->folderWatchService();
    QList<QString> shown{root};
    for (const FontNode& node : state->navigationPath())
        shown.append(node.id());
    if (!QTest::qWaitFor([&] { return watch.watchedFolders().size() >= qMin<qsizetype>(watch.budget(), state->fileSystemService()->scannedFolders().size()); },
                         waitLimitMs)) {
        std::fprintf(stderr, "the watches were not set up\n");
        return 1;
    }
    QTest::qWait(200);

    const QSet<QString> watched = watch.watchedFolders();
    QList<QString> unshown;
    QList<QString> watchedButNotShown;
    for (const QString& folder : state->fileSystemService()->scannedFolders()) {
        if (shown.contains(folder))
            continue;
        if (!watched.contains(folder))
            unshown.append(folder);
        else
            watchedButNotShown.append(folder);
    }
    const bool unwatchedExist = !unshown.isEmpty();
    if (!unwatchedExist)
        unshown = watchedButNotShown;

    QStringList made;
    QList<double> shownMs;
    for (int i = 0; i < shownSamples; ++i) {
        const double ms = timeToAppear(*state, shown.at(i % shown.size()),
                                       QStringLiteral("BenchWatch-%1.ttf").arg(i), made, false);
        if (ms >= 0)
            shownMs.append(ms);
    }
    QList<double> unshownMs;
    for (int i = 0; i < unshownSamples && !unshown.isEmpty(); ++i) {
        const QString folder = unshown.at((i * 7919) % unshown.size());
        const double ms = timeToAppear(*state, folder, QStringLiteral("BenchWatchUnshown-%1.ttf").arg(i), made,
                                       unwatchedExist);
        if (ms >= 0)
            unshownMs.append(ms);
    }
    QTest::qWait(500);

    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    // A plain event loop: QTest::qWait() would wake the process every few milliseconds.
    QEventLoop idle;
    QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpuPercent = 100.0 * (processCpuMs() - cpuBefore) / double(wall.elapsed());

    for (const QString& path : std::as_const(made))
        QFile::remove(path);

    Bench::print("folders", qint64(state->fileSystemService()->scannedFolders().size()));
    Bench::print("watch_budget", qint64(watch.budget()));
    Bench::print("watched_folders", qint64(watched.size()));
    Bench::print("appear_shown_ms", shownMs.size() == shownSamples ? Bench::median(shownMs) : -1.0);
    Bench::print("appear_unshown_ms", unshownMs.isEmpty() ? -1.0 : Bench::median(unshownMs));
    Bench::print("unshown_folders_unwatched", qint64(unwatchedExist ? 1 : 0));
    Bench::print("idle_cpu_percent", cpuPercent);
    return 0;
}
