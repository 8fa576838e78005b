// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-window DIR: starts the application as the shell does, on a stored
// library whose one source is DIR, in temporary home folders. Prints the time from the
// process's start to the window's first paint (first_paint_ms), to the first scan being
// applied (scan_applied_ms) and the browser's first column painted with its rows
// (interactive_ms), and the resident memory
// then (rss_mb); then scans DIR the way a refresh does (scan_ms, median of three) for
// the limit on interactive_ms. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "benchsupport.h"

#include "model/fileurl.h"
#include "scanning/filesystemservice.h"
#include "persistence/persistenceservice.h"
#include "scanning/libraryscan.h"
#include "services/fontactivationservice.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace {

constexpr double firstPaintLimitMs = 300;
constexpr double rssLimitMb = 100;
constexpr int timeoutMs = 600000;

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

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillery-bench-window DIR\n");
        return 2;
    }
    QTemporaryDir temp;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = temp.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    QFile::setPermissions(temp.filePath(QStringLiteral("XDG_RUNTIME_DIR")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = FileUrl::normalized(QDir(QFile::decodeName(argv[1])).absolutePath());
    const FolderSource source{QUuid::createUuid(), root, FileUrl::lastComponent(root)};

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillery"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillery"));
    auto persistence = std::make_shared<PersistenceService>();
    persistence->saveSources({source});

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
    window.show();

    QElapsedTimer waited;
    waited.start();
    while (watch.interactiveMs < 0 && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (watch.interactiveMs < 0) {
        std::fprintf(stderr, "the first scan was not applied within %d s\n", timeoutMs / 1000);
        return 1;
    }
    const double rssMb = double(Bench::residentBytes()) / (1024.0 * 1024.0);

    QList<double> scans;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const LibraryScan scan = scanLibrary({source}, {}, CancellationToken());
        scans.append(double(timer.nsecsElapsed()) / 1e6);
    }
    const double scanMs = Bench::median(scans);

    Bench::print("fonts", qint64(state->fileSystemService()->allFontsCache(root).value_or(QList<FontNode>()).size()));
    Bench::print("first_paint_ms", watch.firstPaintMs, 1);
    Bench::print("first_paint_limit_ms", firstPaintLimitMs, 1);
    Bench::print("scan_applied_ms", watch.scanAppliedMs, 1);
    Bench::print("interactive_ms", watch.interactiveMs, 1);
    Bench::print("scan_ms", scanMs, 1);
    Bench::print("interactive_limit_ms", 1.5 * scanMs + 300, 1);
    Bench::print("rss_mb", rssMb, 1);
    Bench::print("rss_limit_mb", rssLimitMb, 1);
    return 0;
}
