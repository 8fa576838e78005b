// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-health DIR: indexes the fonts under DIR and prints the duplicate and
// version groups found there, then grows the index to 1,000,000 faces made from the
// real ones and times the grouping on a worker while the GUI thread keeps ticking.
//
//   duplicate_groups   sets of two or more files under DIR with the same bytes
//   version_groups     PostScript names found under DIR in files of more than one content
//   group_1m_ms        grouping 1,000,000 faces (limit 1,500)
//   gui_stall_ms       the longest the GUI thread waited meanwhile (limit 16)
#include "benchsupport.h"

#include "index/faceindex.h"
#include "index/faceindexupdate.h"
#include "index/libraryhealth.h"
#include "model/cancellationtoken.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 targetFaces = 1000000;
constexpr int storeBatch = 5000;

// Copies of the real files under made-up paths. Most copies get content of their own;
// every 40th shares the real file's bytes (a duplicate) and every 40th, offset by 20,
// keeps the PostScript name with other bytes (a version), as a large library has both.
bool grow(FaceIndex& index, const QList<FontFileRead>& real, qint64 faces)
{
    qint64 have = faces;
    qint64 copy = 0;
    QList<FontFileRead> batch;
    while (have < targetFaces) {
        FontFileRead read = real[copy % real.size()];
        const QString path = QStringLiteral("/synthetic/%1/%2/%3")
                                 .arg(copy / 1000)
                                 .arg(copy % 1000)
                                 .arg(QFileInfo(read.path).fileName());
        read.path = path;
        read.stamp.inode = quint64(copy) + 1;
        if (copy % 40 != 0) {
            QByteArray hash(16, '\0');
            std::memcpy(hash.data(), &copy, sizeof copy);
            hash[15] = char(0x5a);
            read.contentHash = hash;
        }
        for (FaceRecord& face : read.faces) {
            face.path = path;
            face.contentHash = read.contentHash;
            if (copy % 40 != 20)
                face.postScriptName = face.postScriptName + QStringLiteral("-S%1").arg(copy);
        }
        have += read.faces.size();
        batch.append(std::move(read));
        ++copy;
        if (batch.size() == storeBatch || have >= targetFaces) {
            if (!index.store(batch))
                return false;
            batch.clear();
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = Bench::folderArgument(argc, argv, 1, 1, "usage: quillery-bench-health DIR");
    if (folder.isEmpty())
        return 2;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    FaceIndex index(dir.filePath(QStringLiteral("faces.sqlite")));
    const QStringList files = Bench::fontFilesUnder(folder);
    FaceIndexUpdate::run(index, files, CancellationToken());

    const LibraryHealthReport found = LibraryHealth::groupIndex(index, CancellationToken());
    Bench::print("fonts", qint64(files.size()));
    Bench::print("duplicate_groups", qint64(found.duplicates.size()));
    // Only the groups of one PostScript name; faces without one group by family and style.
    Bench::print("version_groups", qint64(std::count_if(found.versions.cbegin(), found.versions.cend(),
                                                        [](const VersionGroup& group) { return !group.postScriptName.isEmpty(); })));

    QList<FontFileRead> real;
    for (const QString& file : files) {
        FontFileRead read = FaceReader::read(file);
        if (!read.faces.isEmpty())
            real.append(std::move(read));
        if (real.size() == 200)
            break;
    }
    if (real.isEmpty()) {
        std::fprintf(stderr, "No readable fonts under %s\n", qPrintable(folder));
        return 1;
    }
    if (!grow(index, real, index.faceCount())) {
        std::fprintf(stderr, "Could not grow the index\n");
        return 1;
    }
    Bench::print("faces", index.faceCount());

    // The GUI thread ticks every millisecond; the longest gap between ticks is the stall.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QElapsedTimer timer;
    QFutureWatcher<LibraryHealthReport> watcher;
    double groupMs = 0;
    LibraryHealthReport report;
    QObject::connect(&watcher, &QFutureWatcher<LibraryHealthReport>::finished, [&] {
        groupMs = timer.nsecsElapsed() / 1e6;
        report = watcher.result();
        app.quit();
    });
    timer.start();
    sinceTick.start();
    tick.start();
    watcher.setFuture(QtConcurrent::run([&index] { return LibraryHealth::groupIndex(index, CancellationToken()); }));
    app.exec();

    Bench::print("groups_1m", qint64(report.duplicates.size() + report.versions.size()));
    Bench::print("group_1m_ms", groupMs, 1);
    Bench::print("group_1m_limit_ms", qint64(1500));
    Bench::print("gui_stall_ms", longestGap, 1);
    Bench::print("gui_stall_limit_ms", qint64(16));
    return 0;
}
