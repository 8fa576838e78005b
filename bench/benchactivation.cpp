// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-activation DIR [COUNT]
//
// Activates COUNT fonts found under DIR through the activation service the way the
// activation batch does (chunks of 8 on a background thread, then one flush), checks
// what a new fc-list process sees, and deactivates them again. Every font folder and
// cache lives in a temporary home. The physical limit is the same number of plain
// symbolic links in one folder plus one forced fontconfig scan of that folder. Also
// prints how many entries of each kind were made (hard links, clones, symbolic links).
#include "benchsupport.h"

#include "model/fontnode.h"
#include "platform/fontfileprobe.h"
#include "services/fontactivationservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype chunkSize = 8;

QStringList fontsUnder(const QString& directory)
{
    QStringList fonts;
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (FontNode::hasFontExtension(it.fileName()) && FontFileProbe::isUsable(path))
            fonts.append(path);
    }
    fonts.sort();
    return fonts;
}

// COUNT distinct paths: the real files first, then numbered copies of them (hard links
// where the file system allows, so the copies cost no space).
QStringList distinctPaths(const QStringList& fonts, qsizetype count, const QString& copies)
{
    QStringList paths;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& source = fonts.at(i % fonts.size());
        if (i < fonts.size()) {
            paths.append(source);
            continue;
        }
        const QString copy = copies + QStringLiteral("/%1-").arg(i) + QFileInfo(source).fileName();
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(copy).constData()) != 0)
            QFile::copy(source, copy);
        paths.append(copy);
    }
    return paths;
}


// Runs the calls chunk by chunk on a pool thread, one chunk at a time, then flushes;
// *flushMs receives the time of the flush alone.
qsizetype runBatch(FontActivationService& service, const QList<QUrl>& urls, bool activate,
                   double* flushMs)
{
    qsizetype succeeded = 0;
    for (qsizetype start = 0; start < urls.size(); start += chunkSize) {
        const QList<QUrl> chunk = urls.mid(start, chunkSize);
        succeeded += QtConcurrent::run([&service, chunk, activate] {
                         qsizetype ok = 0;
                         for (const QUrl& url : chunk)
                             ok += activate ? service.activateFont(url) : service.deactivateFont(url);
                         return ok;
                     }).result();
    }
    QElapsedTimer timer;
    timer.start();
    QtConcurrent::run([&service] { service.flush(); }).waitForFinished();
    *flushMs = double(timer.nsecsElapsed()) / 1e6;
    return succeeded;
}

// How many of the links a new fc-list process lists, and how long it took. Asking for
// the file only, as a program listing font files does, keeps the time about loading
// caches rather than about formatting every property of every font.
qsizetype visibleInFcList(const QString& linkFolder, double* milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\n"),
                                              QStringLiteral(":"), QStringLiteral("file")});
    process.waitForFinished(-1);
    *milliseconds = double(timer.nsecsElapsed()) / 1e6;
    QSet<QByteArray> files;
    const QByteArray prefix = QFile::encodeName(linkFolder) + '/';
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix))
            files.insert(line);
    }
    return files.size();
}

struct Kinds
{
    qint64 hardLinks = 0;
    qint64 clones = 0;
    qint64 symbolicLinks = 0;
};

// What each entry turned out to be: a symbolic link, the font's own inode (a hard link)
// or a file of its own (a clone).
Kinds kindsOf(const FontActivationService& service, const QList<QUrl>& urls)
{
    Kinds kinds;
    for (const QUrl& url : urls) {
        struct stat entry {}, font {};
        if (::lstat(QFile::encodeName(service.linkPathFor(url)).constData(), &entry) != 0)
            continue;
        if (S_ISLNK(entry.st_mode))
            ++kinds.symbolicLinks;
        else if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &font) == 0
                 && font.st_dev == entry.st_dev && font.st_ino == entry.st_ino)
            ++kinds.hardLinks;
        else
            ++kinds.clones;
    }
    return kinds;
}

} // namespace

int main(int argc, char** argv)
{
    if (Bench::folderArgument(argc, argv, 1, 2, "quillery-bench-activation DIR [COUNT]").isEmpty())
        return 2;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype count = args.size() > 2 ? args[2].toLongLong() : 1000;

    QTemporaryDir work;
    // This process and the fc-list it starts find their font and cache folders here.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
        const QString path = work.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }

    const QStringList fonts = fontsUnder(args[1]);
    if (fonts.isEmpty() || count <= 0) {
        std::fprintf(stderr, "no fonts under %s\n", argv[1]);
        return 1;
    }
    const QString copies = work.filePath(QStringLiteral("copies"));
    QDir().mkpath(copies);
    const QStringList paths = distinctPaths(fonts, count, copies);
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));

    // The first scan reads the files into the page cache; time the ones after it.
    Bench::symlinkBaselineMs(paths, work.filePath(QStringLiteral("baseline-warm")));
    QList<double> baselines;
    for (int run = 0; run < 3; ++run)
        baselines.append(Bench::symlinkBaselineMs(paths, work.filePath(QStringLiteral("baseline-%1").arg(run))));
    const double baseline = Bench::median(baselines);

    FontActivationService service(work.filePath(QStringLiteral("xdg_data_home/fonts")));
    // fc-list with no user fonts at all: the floor for the listing after activation.
    double fcListEmptyMs = 0;
    visibleInFcList(service.linkFolder(), &fcListEmptyMs);
    visibleInFcList(service.linkFolder(), &fcListEmptyMs);

    // Activation is timed like the baseline: the median of three runs, each activating
    // every font and deactivating them again. What fc-list sees is checked after every
    // run, and the worst run is reported.
    QList<double> activateRuns, activateFlushRuns, deactivateRuns, deactivateFlushRuns, fcListRuns;
    qsizetype activated = count, visible = count, deactivated = count, visibleAfter = 0;
    Kinds kinds;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        double flushMs = 0;
        activated = qMin(activated, runBatch(service, urls, true, &flushMs));
        activateRuns.append(double(timer.nsecsElapsed()) / 1e6);
        activateFlushRuns.append(flushMs);

        double fcListMs = 0;
        visible = qMin(visible, visibleInFcList(service.linkFolder(), &fcListMs));
        fcListRuns.append(fcListMs);
        if (run == 0)
            kinds = kindsOf(service, urls);

        timer.restart();
        deactivated = qMin(deactivated, runBatch(service, urls, false, &flushMs));
        deactivateRuns.append(double(timer.nsecsElapsed()) / 1e6);
        deactivateFlushRuns.append(flushMs);
        double fcListAfterMs = 0;
        visibleAfter = qMax(visibleAfter, visibleInFcList(service.linkFolder(), &fcListAfterMs));
    }
    const double activateMs = Bench::median(activateRuns);
    const double activateFlushMs = Bench::median(activateFlushRuns);
    const double deactivateMs = Bench::median(deactivateRuns);
    const double deactivateFlushMs = Bench::median(deactivateFlushRuns);
    const double fcListMs = Bench::median(fcListRuns);

    Bench::print("fonts_found", qint64(fonts.size()));
    Bench::print("activated", qint64(activated));
    Bench::print("fc_list_visible", qint64(visible));
    Bench::print("hardlinks", kinds.hardLinks);
    Bench::print("clones", kinds.clones);
    Bench::print("symlinks", kinds.symbolicLinks);
    Bench::print("activate_ms", activateMs);
    Bench::print("activate_flush_ms", activateFlushMs);
    Bench::print("deactivated", qint64(deactivated));
    Bench::print("deactivate_ms", deactivateMs);
    Bench::print("deactivate_flush_ms", deactivateFlushMs);
    Bench::print("fc_list_visible_after_deactivate", qint64(visibleAfter));
    Bench::print("fc_list_ms", fcListMs);
    Bench::print("fc_list_without_user_fonts_ms", fcListEmptyMs);
    Bench::print("baseline_ms", baseline);
    Bench::print("ratio", baseline > 0 ? activateMs / baseline : 0.0);
    return 0;
}
