// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-window DIR [ACTIVE]: starts the application as the shell does, on a
// stored library whose one source is DIR, in temporary home folders. Prints the time from
// the process's start to the window's first paint (first_paint_ms), to the first scan
// being applied (scan_applied_ms) and the browser's first column painted with its rows
// (interactive_ms), and the resident memory then (rss_mb); then scans DIR the way a
// refresh does (scan_ms, median of three) for the limit on interactive_ms.
//
// With ACTIVE, the first ACTIVE fonts under DIR are activated and stored as active
// before the start, as a restart finds them. The start is then measured in a process of
// its own, so that its clock starts after that preparation. It also prints the longest
// time the GUI thread did not answer from the first paint until the restore ended
// (gui_stall_ms), the restore (restore_ms, against linking the same files and one cache
// rebuild, restore_floor_ms), and "Deactivate All Fonts" of them in the window
// (deactivate_all_ms, against the activation service doing the same batch alone,
// deactivate_service_ms). Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "benchsupport.h"

#include "model/fileurl.h"
#include "model/fontnode.h"
#include "persistence/persistenceservice.h"
#include "platform/fontfileprobe.h"
#include "scanning/filesystemservice.h"
#include "scanning/libraryscan.h"
#include "services/fontactivationservice.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroTask>

#include <cstdio>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace {

constexpr double firstPaintLimitMs = 300;
constexpr double guiStallLimitMs = 50;
constexpr double restoreRatioLimit = 1.3;
constexpr double deactivateRatioLimit = 1.5;
constexpr int timeoutMs = 600000;
constexpr qsizetype chunkSize = 8;
// Set in the environment of the measured start: the figures the preparation took.
const char preparedVariable[] = "QUILLERY_BENCH_WINDOW_PREPARED";
const char floorVariable[] = "QUILLERY_BENCH_WINDOW_RESTORE_FLOOR_MS";
const char serviceVariable[] = "QUILLERY_BENCH_WINDOW_DEACTIVATE_SERVICE_MS";
const char usage[] = "quillery-bench-window DIR [ACTIVE]";

// Milliseconds since this process started, from the kernel's record of its start (in
// clock ticks since boot) and the boot-time clock.
double sinceProcessStart()
{
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1;
    char buffer[1024] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    // The command name may hold spaces; fields count from the last ')'.
    const char* field = std::strrchr(buffer, ')');
    if (!field || length == 0)
        return -1;
    unsigned long long startTicks = 0;
    // Field 22 is the start time; after ')' come fields 3 to 21.
    if (std::sscanf(field + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &startTicks) != 1)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// Notes when the window's first paint is done, and when the browser's first column has
// been painted with rows after the scan came in: the time is taken once the event loop
// is back, after the whole frame has been painted.
class PaintWatch final : public QObject
{
public:
    QWidget* window = nullptr;
    bool scanApplied = false;
    double firstPaintMs = -1;
    double scanAppliedMs = -1;
    double interactiveMs = -1;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!windowPainted && widget->window() == window) {
            windowPainted = true;
            QTimer::singleShot(0, this, [this] { firstPaintMs = sinceProcessStart(); });
        }
        if (scanApplied && !columnPainted) {
            auto* column = qobject_cast<SingleColumnView*>(widget->parentWidget());
            if (column && column->viewport() == widget && column->columnIndex() == 0 && column->model()
                && column->model()->rowCount() > 0) {
                columnPainted = true;
                QTimer::singleShot(0, this, [this] { interactiveMs = sinceProcessStart(); });
            }
        }
        return false;
    }

private:
    bool windowPainted = false;
    bool columnPainted = false;
};

// The longest time the GUI thread left a 1 ms timer waiting, while `watching` is true.
class StallWatch final : public QObject
{
public:
    bool watching = false;
    double longestMs = 0;

    StallWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [this] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (watching && last >= 0)
                longestMs = qMax(longestMs, now - last - 1);
            last = watching ? now : -1;
        });
        clock.start();
        timer.start();
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    double last = -1;
};

// The first `count` font files under `directory` that open as fonts, in path order.
QStringList fontsUnder(const QString& directory, qsizetype count)
{
    QStringList fonts;
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (FontNode::hasFontExtension(it.fileName()))
            fonts.append(path);
    }
    fonts.sort();
    QStringList usable;
    for (const QString& path : std::as_const(fonts)) {
        if (usable.size() >= count)
            break;
        if (FontFileProbe::isUsable(path))
            usable.append(path);
    }
    return usable;
}

// As the activation batch runs it: chunks of 8 on a pool thread, one at a time, then one
// flush. Milliseconds.
double runBatch(FontActivationService& service, const QStringList& paths, bool activate)
{
    QElapsedTimer timer;
    timer.start();
    for (qsizetype start = 0; start < paths.size(); start += chunkSize) {
        const QStringList chunk = paths.mid(start, chunkSize);
        QtConcurrent::run([&service, chunk, activate] {
            for (const QString& path : chunk) {
                const QUrl url = QUrl::fromLocalFile(path);
                activate ? service.activateFont(url) : service.deactivateFont(url);
            }
        }).waitForFinished();
    }
    QtConcurrent::run([&service] { service.flush(); }).waitForFinished();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Leaves `root` as the one stored source and `active` fonts under it activated and
// stored, then starts this program again to measure the start.
int prepare(int argc, char* argv[], const QString& root, qsizetype active)
{
    QTemporaryDir temp;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = temp.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    QFile::setPermissions(temp.filePath(QStringLiteral("XDG_RUNTIME_DIR")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillery"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillery"));
    PersistenceService persistence;
    persistence.saveSources({{QUuid::createUuid(), root, FileUrl::lastComponent(root)}});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(preparedVariable), QStringLiteral("1"));
    if (active > 0) {
        const QStringList fonts = fontsUnder(root, active);
        if (fonts.size() < active) {
            std::fprintf(stderr, "only %lld fonts under %s open as fonts\n", static_cast<long long>(fonts.size()), argv[1]);
            return 1;
        }
        double deactivateMs = 0;
        {
            FontActivationService service;
            runBatch(service, fonts, true);
            deactivateMs = runBatch(service, fonts, false);
            runBatch(service, fonts, true);
        }
        persistence.saveActivatedFonts(QSet<QString>(fonts.cbegin(), fonts.cend()));
        const double floorMs = Bench::symlinkBaselineMs(fonts, temp.filePath(QStringLiteral("floor")));
        environment.insert(QString::fromLatin1(floorVariable), QString::number(floorMs));
        environment.insert(QString::fromLatin1(serviceVariable), QString::number(deactivateMs));
    }

    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.setProcessEnvironment(environment);
    start.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    if (!start.waitForFinished(timeoutMs))
        return 1;
    return start.exitStatus() == QProcess::NormalExit ? start.exitCode() : 1;
}

// The start itself, in the folders prepare() left.
int measure(int argc, char* argv[], const QString& root, qsizetype active)
{
    const FolderSource source{QUuid::createUuid(), root, FileUrl::lastComponent(root)};
    Application::hideOwnFontEntries();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillery"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillery"));
    auto persistence = std::make_shared<PersistenceService>();

    StallWatch stalls;
    const std::unique_ptr<AppState> state = Application::makeState(std::make_shared<FontActivationService>(), persistence);
    MainWindow window(*state);
    PaintWatch watch;
    watch.window = &window;
    app.installEventFilter(&watch);
    QObject::connect(state.get(), &AppState::isIndexingChanged, &window, [&] {
        if (state->isIndexing() || state->cachedColumns().isEmpty() || watch.scanApplied)
            return;
        watch.scanApplied = true;
        watch.scanAppliedMs = sinceProcessStart();
    });
    QElapsedTimer clock;
    clock.start();
    double restoreStartMs = -1;
    double restoreEndMs = -1;
    QObject::connect(state.get(), &AppState::isProcessingChanged, &window, [&] {
        if (state->isProcessing() && restoreStartMs < 0)
            restoreStartMs = double(clock.nsecsElapsed()) / 1e6;
        else if (!state->isProcessing() && restoreStartMs >= 0 && restoreEndMs < 0)
            restoreEndMs = double(clock.nsecsElapsed()) / 1e6;
    });
    window.show();

    QElapsedTimer waited;
    waited.start();
    while ((watch.interactiveMs < 0 || restoreEndMs < 0) && waited.elapsed() < timeoutMs) {
        stalls.watching = watch.firstPaintMs >= 0 && restoreEndMs < 0;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    stalls.watching = false;
    if (watch.interactiveMs < 0 || restoreEndMs < 0) {
        std::fprintf(stderr, "the first scan or the restore did not end within %d s\n", timeoutMs / 1000);
        return 1;
    }
    const double rssMb = double(Bench::residentBytes()) / (1024.0 * 1024.0);
    const qsizetype restored = state->activatedFonts().size();

    double deactivateAllMs = -1;
    if (active > 0) {
        QElapsedTimer timer;
        timer.start();
        QCoro::Task<> task = state->deactivateAllFonts();
        while (state->isProcessing() && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        deactivateAllMs = double(timer.nsecsElapsed()) / 1e6;
        if (!state->activatedFonts().isEmpty()) {
            std::fprintf(stderr, "%lld fonts stayed active\n", static_cast<long long>(state->activatedFonts().size()));
            return 1;
        }
    }

    QList<double> scans;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const LibraryScan scan = scanLibrary({source}, {}, CancellationToken());
        scans.append(double(timer.nsecsElapsed()) / 1e6);
    }
    const double scanMs = Bench::median(scans);

    const qint64 fonts = state->fileSystemService()->allFontsCache(root).value_or(QList<FontNode>()).size();
    Bench::print("fonts", fonts);
    Bench::print("first_paint_ms", watch.firstPaintMs, 1);
    Bench::print("first_paint_limit_ms", firstPaintLimitMs, 1);
    Bench::print("scan_applied_ms", watch.scanAppliedMs, 1);
    Bench::print("interactive_ms", watch.interactiveMs, 1);
    Bench::print("scan_ms", scanMs, 1);
    Bench::print("interactive_limit_ms", 1.5 * scanMs + 300, 1);
    Bench::print("rss_mb", rssMb, 1);
    // 100 MB up to a library of 300,000 fonts, then 0.3 MB per thousand fonts.
    Bench::print("rss_limit_mb", qMax(100.0, 0.3 * double(fonts) / 1000.0), 1);
    if (active > 0) {
        const double floorMs = qEnvironmentVariable(floorVariable).toDouble();
        const double serviceMs = qEnvironmentVariable(serviceVariable).toDouble();
        const double restoreMs = restoreEndMs - restoreStartMs;
        Bench::print("restored", qint64(restored));
        Bench::print("gui_stall_ms", stalls.longestMs, 1);
        Bench::print("gui_stall_limit_ms", guiStallLimitMs, 1);
        Bench::print("restore_ms", restoreMs, 1);
        Bench::print("restore_floor_ms", floorMs, 1);
        Bench::print("restore_ratio", floorMs > 0 ? restoreMs / floorMs : 0.0);
        Bench::print("restore_ratio_limit", restoreRatioLimit);
        Bench::print("deactivate_all_ms", deactivateAllMs, 1);
        Bench::print("deactivate_service_ms", serviceMs, 1);
        Bench::print("deactivate_ratio", serviceMs > 0 ? deactivateAllMs / serviceMs : 0.0);
        Bench::print("deactivate_ratio_limit", deactivateRatioLimit);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString folder = Bench::folderArgument(argc, argv, 1, 2, usage);
    if (folder.isEmpty())
        return 2;
    const qsizetype active = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;
    const QString root = FileUrl::normalized(folder);
    if (qEnvironmentVariableIsSet(preparedVariable))
        return measure(argc, argv, root, active);
    return prepare(argc, argv, root, active);
}
