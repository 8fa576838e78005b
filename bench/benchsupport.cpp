// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsupport.h"

#include "index/faceindex.h"
#include "index/facereader.h"

#include "model/fontextensions.h"
#include "platform/fontconfigcache.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <random>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace Bench {

// Sorted because the directory iterator promises no order, so runs over an unchanged tree get the
// same list.
QStringList fontFilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // suffix() is the text after the last dot, so "a.b.ttf" is tested as "ttf"; the file
        // itself is not opened.
        if (FontExtensions::matchesAscii(QFileInfo(path).suffix().toStdString()))
            files.append(path);
    }
    files.sort();
    return files;
}


// Returns an empty string, with the usage on stderr, for a wrong argument count, a help flag or a
// path that is not a folder. argc counts the program name, so limits of 1 and 2 accept an argc of
// 2 or 3. minimum must be at least 1, because argv[1] is read once the count fits.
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

// Takes its own copy, so sorting leaves the caller's samples in order. An even count averages the
// middle pair: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double median(QList<double> samples)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// The second field of statm is the resident size in pages, hence the multiplication by the page
// size. An unreadable file gives 0.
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

// Returns -1 at the first link that fails, including when its name is already taken, so directory
// should be new for each call. Creating the directory is not timed.
double symlinkBaselineMs(const QStringList& paths, const QString& directory)
{
    QDir().mkpath(directory);
    QElapsedTimer timer;
    timer.start();
    // The index prefix keeps files of the same name from different folders apart, as in "0-A.ttf"
    // and "1-A.ttf".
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

namespace {

// A pronounceable made-up word, so that synthetic families are as varied as real ones.
QString word(std::mt19937& random, int syllables)
{
    // The distribution below draws indexes 0 to 29, so its upper bound must change with the number
    // of entries here.
    static const char* const parts[] = {"ka", "lo", "mi", "ner", "vo", "sa", "tel", "ru", "ben", "do", "fi",
                                        "gar", "hu", "jo", "pex", "qua", "ri", "sto", "ul", "wen", "xa", "yo", "zen",
                                        "bri", "cor", "dra", "el", "fon", "gro", "tesk"};
    QString text;
    for (int i = 0; i < syllables; ++i)
        text += QLatin1String(parts[std::uniform_int_distribution<int>(0, 29)(random)]);
    // Needs at least one syllable, or there is no first letter.
    text[0] = text[0].toUpper();
    return text;
}

} // namespace

namespace Bench {

// Qt picks its platform when the application object is constructed, so that setting reaches only
// one made later or a child process.
void useHomeIn(const QString& folder)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Files that yield no face are dropped, so addSyntheticFaces() can take the first face of each
// entry.
QList<FontFileRead> readFaces(const QStringList& files)
{
    QList<FontFileRead> reads;
    for (const QString& path : files) {
        FontFileRead read = FaceReader::read(path);
        if (!read.faces.isEmpty())
            reads.append(std::move(read));
    }
    return reads;
}

// The fixed seed makes the same names on every run. real must not be empty when count is above 0,
// since its size is the divisor that picks a file.
void addSyntheticFaces(FaceIndex& index, const QList<FontFileRead>& real, qint64 count, const QString& root)
{
    std::mt19937 random(20);
    QList<FontFileRead> batch;
    qint64 made = 0;
    qint64 family = 0;
    while (made < count) {
        const QString familyName = word(random, 2) + QLatin1Char(' ') + word(random, 1 + int(family % 2));
        ++family;
        // A family of a few styles, each a face of a real file.
        const int styles = 1 + int(family % 8);
        for (int s = 0; s < styles && made < count; ++s) {
            // The stride spreads neighbouring faces over the real files: with 10 of them the picks
            // run 0, 9, 8, 7.
            FontFileRead file = real[int((made * 7919) % real.size())];
            file.path = QStringLiteral("%1/%2/%3-%4.ttf").arg(root).arg(family).arg(familyName).arg(s);
            file.stamp.inode = quint64(made);
            // Faces and coverage are cut to their first entry together, so that they still match.
            file.faces = {file.faces.first()};
            file.coverage = {file.coverage.first()};
            FaceRecord& face = file.faces.first();
            face.path = file.path;
            face.faceIndex = 0;
            face.family = familyName;
            face.fullName = familyName + QLatin1Char(' ') + face.style;
            // Spaces are removed from both parts: "Kalo Mi" with style "Bold Italic" becomes
            // "KaloMi-BoldItalic".
            face.postScriptName = QString(familyName).remove(QLatin1Char(' ')) + QLatin1Char('-') + QString(face.style).remove(QLatin1Char(' '));
            batch.append(std::move(file));
            ++made;
        }
        // Storing in batches bounds the memory held. The check runs between families, so a batch
        // can reach 20007 files.
        if (batch.size() >= 20000) {
            index.store(batch);
            batch.clear();
        }
    }
    // Stores what is left since the last full batch, which may be nothing.
    index.store(batch);
}

} // namespace Bench
