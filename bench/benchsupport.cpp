// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsupport.h"

#include "model/fontextensions.h"
#include "platform/fontconfigcache.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace Bench {

QStringList fontFilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (FontExtensions::matchesAscii(QFileInfo(path).suffix().toStdString()))
            files.append(path);
    }
    files.sort();
    return files;
}


void useHomeBelow(const QString& folder)
{
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
}

QString folderArgument(int argc, char** argv, int minimum, int maximum, const char* usage)
{
    bool fits = argc - 1 >= minimum && argc - 1 <= maximum;
    for (int i = 1; i < argc && fits; ++i)
        fits = std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0;
    QString folder;
    if (fits) {
        const QFileInfo info(QFile::decodeName(argv[1]));
        if (info.isDir())
            folder = info.absoluteFilePath();
        else
            std::fprintf(stderr, "Not a folder: %s\n", argv[1]);
    }
    if (folder.isEmpty())
        std::fprintf(stderr, "usage: %s\n", usage);
    return folder;
}

double median(QList<double> samples)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

void print(const char* name, double value, int decimals)
{
    std::printf("%s: %.*f\n", name, decimals, value);
    std::fflush(stdout);
}

void print(const char* name, qint64 value)
{
    std::printf("%s: %lld\n", name, static_cast<long long>(value));
    std::fflush(stdout);
}

double symlinkBaselineMs(const QStringList& paths, const QString& directory)
{
    QDir().mkpath(directory);
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray link = QFile::encodeName(directory + QStringLiteral("/%1-").arg(i)
                                                  + QFileInfo(paths[i]).fileName());
        if (::symlink(QFile::encodeName(paths[i]).constData(), link.constData()) != 0)
            return -1;
    }
    FontconfigCache cache;
    cache.rebuild(directory);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace Bench
