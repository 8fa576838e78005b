// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-scan DIR: scans DIR the way a library refresh does (a fresh scanner,
// preScan, the folder search index from allFolders, freeze) and compares the time with
// a bare readdir walk of the same tree that only counts font files by extension.
#include "benchsupport.h"

#include "model/fileurl.h"
#include "model/fontextensions.h"
#include "model/foldersearchresult.h"
#include "model/foldersource.h"
#include "scanning/filesystemservice.h"
#include "scanning/libraryscan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <malloc.h>

namespace {

constexpr int runs = 5;

// Exactly what a library refresh runs on its background thread.
LibraryScan refresh(const FolderSource& source)
{
    return scanLibrary({source}, {}, CancellationToken());
}

bool isFontName(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        return false;
    return FontExtensions::matchesAscii(dot + 1);
}

// The physical limit: list every folder once, look at nothing but the listing.
long walk(std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return 0;
    long fonts = 0;
    const size_t length = path.size();
    while (const dirent* ent = ::readdir(dir)) {
        if (ent->d_name[0] == '.')
            continue;
        if (ent->d_type == DT_DIR) {
            path += '/';
            path += ent->d_name;
            fonts += walk(path);
            path.resize(length);
        } else if (isFontName(ent->d_name)) {
            ++fonts;
        }
    }
    ::closedir(dir);
    return fonts;
}

double millisecondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = Bench::folderArgument(argc, argv, 1, 1, "quillery-bench-scan DIR");
    if (folder.isEmpty())
        return 2;
    const QString rootPath = FileUrl::normalized(folder);
    const FolderSource source{QUuid::createUuid(), rootPath, FileUrl::lastComponent(rootPath)};

    // Warm-up: fills the kernel's caches and loads the collation tables.
    refresh(source);

    // The memory of one scan that is kept: the scanner and the search index, as the
    // application holds them between refreshes.
    malloc_trim(0);
    const qint64 before = Bench::residentBytes();
    LibraryScan retained = refresh(source);
    malloc_trim(0);
    const qint64 after = Bench::residentBytes();
    const FileSystemService* kept = retained.scanner.get();

    const qint64 fonts = kept->allFontsCache(rootPath).value_or(QList<FontNode>()).size();
    qint64 fontFolders = 0;
    for (const QString& folder : kept->scannedFolders()) {
        if (kept->containsFontsCache(folder).value_or(false))
            ++fontFolders;
    }
    const qint64 existing = kept->existingPathCount();
    const qint64 indexEntries = retained.index.size();
    // What the index alone keeps: the memory given back when it goes.
    retained.index = {};
    malloc_trim(0);
    const qint64 withoutIndex = Bench::residentBytes();
    retained = {};

    // Scans and walks take turns, so that both see the same load on the machine.
    std::string nativeRoot = QFile::encodeName(rootPath).toStdString();
    walk(nativeRoot);
    QList<double> scanTimes;
    QList<double> walkTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        {
            const LibraryScan r = refresh(source);
            scanTimes.append(millisecondsOf(timer));
        }
        timer.start();
        walk(nativeRoot);
        walkTimes.append(millisecondsOf(timer));
    }

    const double scanMs = Bench::median(scanTimes);
    const double walkMs = Bench::median(walkTimes);
    Bench::print("fonts", fonts);
    Bench::print("font_folders", fontFolders);
    Bench::print("existing_paths", existing);
    Bench::print("index_entries", indexEntries);
    Bench::print("scan_ms", scanMs, 1);
    Bench::print("walk_ms", walkMs, 1);
    Bench::print("ratio", walkMs > 0 ? scanMs / walkMs : 0.0);
    Bench::print("bytes_per_font", fonts > 0 ? (after - before) / fonts : qint64(0));
    Bench::print("index_bytes_per_font", fonts > 0 ? (after - withoutIndex) / fonts : qint64(0));
    return 0;
}
