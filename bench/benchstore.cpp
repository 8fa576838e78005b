// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-store [N]: saves and loads N activated-font paths (about 100 characters
// each) through PersistenceService in a temporary folder. Prints the medians of a few
// runs, beside the time to write the same number of bytes through QSaveFile and to read
// them back, which is as fast as saving and loading can possibly be.
#include "benchsupport.h"
#include "persistence/persistenceservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Odd, so the median is a measured run and not the mean of two.
constexpr int runs = 7;

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Builds the same count distinct paths on every call. The running number in the style part keeps
// them apart: 123 gives Foundry 26, Family 00012 and Style000123. The foundry repeats after 97
// paths, and ten neighbours share a family, so the paths have long common beginnings as in a real
// library.
QSet<QString> makePaths(int count)
{
    QSet<QString> paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The second arg call fills both places marked %2, so the family folder and the text
        // folder inside it carry the same number.
        QString path = QStringLiteral("/home/designer/Fonts/Library/Foundry %1/Family %2/"
                                      "Family %2 Text/FamilyText-")
                           .arg(i % 97, 2, 10, QLatin1Char('0'))
                           .arg(i / 10, 5, 10, QLatin1Char('0'));
        path += QStringLiteral("Style%1").arg(i, 6, 10, QLatin1Char('0'));
        // Up to number 999999 the path has 93 characters here, so three are added. With the
        // extension that makes 100.
        while (path.size() < 96)
            path += u'x';
        paths.insert(path + QStringLiteral(".otf"));
    }
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "--help" ends at the usage line just as 0 or a
    // negative count does.
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: quillery-bench-store [N]\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const auto settings = std::make_shared<QSettings>(folder.filePath(QStringLiteral("prefs.ini")),
                                                      QSettings::IniFormat);
    // The store is the temporary folder itself, which is why the saved file can be opened by name
    // further down.
    const PersistenceService service(folder.path(), settings);
    const QSet<QString> paths = makePaths(count);

    QList<double> save, load, write, read;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        service.saveActivatedFonts(paths);
        save.append(elapsedMs(timer));

        timer.start();
        const QSet<QString> loaded = service.loadActivatedFonts();
        // The sample is taken before the sets are compared, so the check costs the load time
        // nothing.
        load.append(elapsedMs(timer));
        // A fast result counts only when saving and loading kept every path. One difference ends
        // the benchmark before it prints any figures.
        if (loaded != paths) {
            std::fprintf(stderr, "the loaded set differs from the saved one\n");
            return 1;
        }
    }

    // The last run's file supplies the bytes for the raw comparison, so both sides handle exactly
    // the same amount of data.
    QFile stored(folder.filePath(QStringLiteral("activated_fonts.json")));
    if (!stored.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = stored.readAll();
    stored.close();
    const QString rawPath = folder.filePath(QStringLiteral("raw.bin"));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QSaveFile out(rawPath);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        // The result is not looked at here because QSaveFile remembers a failed write and commit
        // then returns false.
        out.write(bytes);
        if (!out.commit())
            return 1;
        // Taken after commit, since only that puts the finished file in place under its name.
        write.append(elapsedMs(timer));

        timer.start();
        QFile in(rawPath);
        // Reading happens inside the condition, and so inside the timed span. A short read ends
        // the program and leaves no sample.
        if (!in.open(QIODevice::ReadOnly) || in.readAll().size() != bytes.size())
            return 1;
        read.append(elapsedMs(timer));
    }

    Bench::print("paths", qint64(count));
    Bench::print("file_bytes", qint64(bytes.size()));
    Bench::print("save_ms", Bench::median(save));
    Bench::print("load_ms", Bench::median(load));
    Bench::print("write_ms", Bench::median(write));
    Bench::print("read_ms", Bench::median(read));
    return 0;
}
