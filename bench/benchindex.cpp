// SPDX-License-Identifier: GPL-3.0-or-later
//
// quillery-bench-index DIR: the face index over the real fonts under DIR.
//
//   faces, fontconfig_faces       faces in the index, and what fontconfig finds in the same
//                                 files (a variable font's named instances counted once)
//   index_ms, floor_ms            indexing DIR from nothing, against FcFreeTypeQueryAll
//                                 alone over the same files on as many threads
//   reindex_unchanged_ms          an update that finds nothing changed, against
//   stat_walk_ms                  stat() of every file, one after the other
//   bytes_per_face                the database's size over its faces
//   query_*_ms                    queries over 1,000,000 faces (synthetic ones made from
//                                 the real ones): a two-letter prefix, a substring, a
//                                 language, and name + language + weight + italic
//   rss_mb_1m                     the resident memory the index added at 1,000,000 faces
//   gui_stall_ms                  the longest wait of a running state's GUI thread while
//                                 it indexes DIR
#include "benchstate.h"
#include "benchsupport.h"

#include "index/faceindex.h"
#include "index/faceindexupdate.h"
#include "state/appstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <numeric>
#include <sys/stat.h>

namespace {

constexpr qint64 syntheticFaces = 1000000;
constexpr int runs = 7;

// Distinct faces fontconfig reports for one file: named instances share their face.
int fontconfigFaces(const QString& path)
{
    FcFontSet* set = FcFontSetCreate();
    int count = 0;
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(QFile::encodeName(path).constData()), -1, nullptr,
                       &count, set);
    QSet<int> faces;
    for (int i = 0; i < set->nfont; ++i) {
        int index = 0;
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch)
            faces.insert(index & 0xFFFF);
    }
    FcFontSetDestroy(set);
    return int(faces.size());
}

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void warm(const QStringList& files)
{
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    }
}

double medianQueryMs(FaceIndex& index, const FaceQuery& query, qsizetype* found = nullptr)
{
    QList<double> samples;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const FaceQueryResult result = index.query(query);
        samples.append(elapsedMs(timer));
        if (found)
            *found = result.faces.size();
    }
    return Bench::median(samples);
}

} // namespace

int main(int argc, char** argv)
{
    // The state part keeps its store and its index in a folder of the benchmark's own.
    QTemporaryDir home(QStringLiteral("/tmp/quillery-bench-index-XXXXXX"));
    Bench::useHomeIn(home.path());
    QApplication app(argc, argv);
    const QString root = Bench::folderArgument(argc, argv, 1, 1, "usage: quillery-bench-index DIR");
    if (root.isEmpty())
        return 2;
    const QStringList files = Bench::fontFilesUnder(root);
    if (files.isEmpty()) {
        fprintf(stderr, "No font files under %s\n", qPrintable(root));
        return 1;
    }
    const int threads = FaceIndexUpdate::defaultThreadCount();
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    warm(files);

    // What fontconfig alone does with the files, on as many threads.
    QList<double> floors;
    qint64 fontconfigCount = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<int> counts = QtConcurrent::blockingMapped(&pool, files, &fontconfigFaces);
        floors.append(elapsedMs(timer));
        fontconfigCount = std::accumulate(counts.begin(), counts.end(), qint64(0));
    }

    QList<double> indexTimes;
    qint64 faces = 0;
    qint64 databaseBytes = 0;
    const QString databasePath = home.filePath(QStringLiteral("bench/faces.sqlite"));
    for (int run = 0; run < runs; ++run) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(databasePath + QLatin1String(suffix));
        FaceIndex index(databasePath);
        index.open();
        QElapsedTimer timer;
        timer.start();
        FaceIndexUpdate::run(index, files, {}, {}, threads);
        indexTimes.append(elapsedMs(timer));
        faces = index.faceCount();
        index.checkpoint();
        databaseBytes = QFileInfo(databasePath).size() + QFileInfo(databasePath + QStringLiteral("-wal")).size();
    }

    FaceIndex index(databasePath);
    index.open();
    QList<double> reindexTimes;
    QList<double> walkTimes;
    // An unchanged update of a small tree takes tens of microseconds: enough runs that
    // the median is not one scheduler hiccup.
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer walk;
        walk.start();
        for (const QString& path : files) {
            struct stat info;
            ::stat(QFile::encodeName(path).constData(), &info);
        }
        walkTimes.append(elapsedMs(walk));
        QElapsedTimer timer;
        timer.start();
        FaceIndexUpdate::run(index, files, {}, {}, threads);
        reindexTimes.append(elapsedMs(timer));
    }

    const double indexMs = Bench::median(indexTimes);
    const double floorMs = Bench::median(floors);
    const double reindexMs = Bench::median(reindexTimes);
    const double walkMs = Bench::median(walkTimes);
    Bench::print("faces", faces);
    Bench::print("fontconfig_faces", fontconfigCount);
    Bench::print("index_ms", indexMs);
    Bench::print("floor_ms", floorMs);
    Bench::print("index_ratio", indexMs / floorMs);
    Bench::print("reindex_unchanged_ms", reindexMs);
    Bench::print("stat_walk_ms", walkMs);
    Bench::print("reindex_ratio", reindexMs / walkMs);
    Bench::print("bytes_per_face", faces > 0 ? databaseBytes / faces : 0);

    // A million faces.
    const QList<FontFileRead> real = Bench::readFaces(files.mid(0, 200));
    // QUILLERY_BENCH_INDEX_1M names a database of a million faces to reuse (made when
    // missing), to look at the queries without building it again.
    const QString keptBig = qEnvironmentVariable("QUILLERY_BENCH_INDEX_1M");
    const QString bigPath = keptBig.isEmpty() ? home.filePath(QStringLiteral("big/faces.sqlite")) : keptBig;
    if (!QFileInfo::exists(bigPath)) {
        FaceIndex big(bigPath);
        Bench::addSyntheticFaces(big, real, syntheticFaces, QStringLiteral("/synthetic"));
        big.checkpoint();
    }
    // Both points are taken with every thread that indexed or read ended: threads that
    // go idle and end on their own while the queries run would otherwise give back what
    // they held in the middle of the measurement.
    const auto settledResidentBytes = [&pool] {
        FaceIndexUpdate::endReadingThreads();
        pool.waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        return Bench::residentBytes();
    };
    const qint64 rssBefore = settledResidentBytes();
    {
        FaceIndex big(bigPath);
        FaceQuery prefix;
        prefix.text = QStringLiteral("Ka");
        FaceQuery substring;
        substring.text = QStringLiteral("rotesk");
        FaceQuery language;
        language.languages = {QStringLiteral("ru")};
        FaceQuery combined;
        combined.text = QStringLiteral("grotesk");
        combined.languages = {QStringLiteral("ru")};
        combined.minWeight = 600;
        combined.maxWeight = 900;
        combined.italic = true;
        qsizetype found[4] = {};
        Bench::print("query_prefix_ms", medianQueryMs(big, prefix, &found[0]));
        Bench::print("query_substring_ms", medianQueryMs(big, substring, &found[1]));
        Bench::print("query_language_ms", medianQueryMs(big, language, &found[2]));
        Bench::print("query_combined_ms", medianQueryMs(big, combined, &found[3]));
        fprintf(stderr, "1m faces: %lld; found %lld, %lld, %lld, %lld\n", big.faceCount(), (long long)found[0],
                (long long)found[1], (long long)found[2], (long long)found[3]);
        Bench::print("rss_mb_1m", double(settledResidentBytes() - rssBefore) / (1024 * 1024), 1);
    }

    // The GUI thread of a running state while it indexes DIR from nothing.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    std::unique_ptr<AppState> state = Bench::scannedState(home.filePath(QStringLiteral("state")), root);
    const bool indexed = state && QTest::qWaitFor([&] {
        return !state->faceIndexProgress().updating && state->faceIndexProgress().faces > 0;
    }, 600000);
    tick.stop();
    Bench::print("gui_stall_ms", indexed ? double(longest) / 1e6 : -1.0);
    return 0;
}
