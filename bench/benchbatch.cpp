// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-batch N: toggles a scanned folder of N empty font files on and off
// through the application state with an activation service that does nothing, so what
// is measured is the batch's own bookkeeping; then times the folder search filter over
// an index of 10,000 folders.
#include "benchstate.h"
#include "benchsupport.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "state/foldersearchfilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <cstdio>

namespace {

// Spreads the fonts a hundred to a folder: i = 250 becomes family0002/Font-000250.otf. Opening for
// writing is enough to create each empty file, and the QFile destructor closes it. The first
// failure returns false and leaves the part already made in place.
bool makeTree(const QString& root, int fonts)
{
    for (int i = 0; i < fonts; ++i) {
        const QString folder = root + QStringLiteral("/family%1").arg(i / 100, 4, 10, QChar(u'0'));
        // Only the first font of each hundred makes the folder; the other 99 rely on it, so i has
        // to rise from 0 without gaps.
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + QStringLiteral("/Font-%1.otf").arg(i, 6, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Builds the entries in memory and creates no folders on disk. The two words repeat after 64
// entries, and the trailing number keeps the names distinct: i = 10 gives "Mono Serif 10" under
// "Family 1".
QList<FolderSearchResult> syntheticIndex(int folders)
{
    const FolderSource source{QUuid::createUuid(), QStringLiteral("/Library/Fonts"), QStringLiteral("Fonts")};
    static const char* const words[] = {"Sans", "Serif", "Mono", "Display", "Text", "Grotesk", "Slab", "Script"};
    QList<FolderSearchResult> index;
    index.reserve(folders);
    for (int i = 0; i < folders; ++i) {
        const QString name = QString::fromLatin1(words[i % 8]) + u' ' + QString::fromLatin1(words[(i / 8) % 8])
            + u' ' + QString::number(i);
        const QString path = source.path + QStringLiteral("/Family ") + QString::number(i / 10) + u'/' + name;
        const FontNode folder = FontNode::fromPath(path, true);
        index.append({folder, source, {}});
    }
    return index;
}

// The floor under a batch: one empty background job awaited per chunk of 8, as many as
// the two toggles of count fonts make.
QCoro::Task<> emptyRoundTrips(int chunks)
{
    for (int i = 0; i < chunks; ++i) {
        // Each job is awaited before the next one starts, so the round trips add up instead of
        // overlapping.
        QFuture<int> job = QtConcurrent::run([] { return 0; });
        co_await job;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The state keeps its face index in this run's folder, not the user's cache.
    QTemporaryDir temp;
    Bench::useHomeIn(temp.path());
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: quillery-bench-batch N\n");
        return 2;
    }
    const QString root = temp.filePath(QStringLiteral("fonts"));
    if (!makeTree(root, count)) {
        std::fprintf(stderr, "cannot create the font tree in %s\n", qPrintable(temp.path()));
        return 1;
    }

    const std::unique_ptr<AppState> owned = Bench::scannedState(temp.path(), root);
    if (!owned)
        return 1;
    AppState& state = *owned;

    const FontNode folder = FontNode::fromPath(root, true);
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(state.toggleActivation(folder));
    const bool allActive = state.activatedFonts().size() == count;
    QCoro::waitFor(state.toggleActivation(folder));
    const double batchMs = double(timer.nsecsElapsed()) / 1e6;
    if (!allActive || !state.activatedFonts().isEmpty()) {
        std::fprintf(stderr, "the toggles did not reach every font\n");
        return 1;
    }

    timer.restart();
    QCoro::waitFor(emptyRoundTrips(2 * ((count + 7) / 8)));
    const double roundTripMs = double(timer.nsecsElapsed()) / 1e6;

    const QList<FolderSearchResult> index = syntheticIndex(10000);
    QStringList names;
    for (const FolderSearchResult& entry : index)
        names.append(entry.folder.name());
    const CancellationToken token;
    QList<double> searchSamples;
    qsizetype hits = 0;
    for (int run = 0; run < 21; ++run) {
        timer.restart();
        hits = filterFolderIndex(index, QStringLiteral("se"), token).size();
        searchSamples.append(double(timer.nsecsElapsed()) / 1e6);
    }
    // The floor under a search: the same containment test over a plain list of names.
    QList<double> scanSamples;
    for (int run = 0; run < 21; ++run) {
        timer.restart();
        qsizetype n = 0;
        for (const QString& name : names)
            n += name.contains(QStringLiteral("se"), Qt::CaseInsensitive) ? 1 : 0;
        scanSamples.append(double(timer.nsecsElapsed()) / 1e6);
        if (n != hits)
            return 1;
    }

    Bench::print("fonts", qint64(count));
    Bench::print("batch_ms", batchMs, 1);
    Bench::print("per_font_us", batchMs * 1000.0 / (2.0 * count), 2);
    Bench::print("roundtrip_ms", roundTripMs, 1);
    Bench::print("batch_ratio", batchMs / roundTripMs, 2);
    Bench::print("search_hits", qint64(hits));
    Bench::print("search_ms", Bench::median(searchSamples), 3);
    Bench::print("names_scan_ms", Bench::median(scanSamples), 3);
    Bench::print("search_ratio", Bench::median(searchSamples) / Bench::median(scanSamples), 2);
    return 0;
}
