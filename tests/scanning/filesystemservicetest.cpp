// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/filesystemservice.h"

#include "model/fileurl.h"
#include "platform/systemfiles.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a tree from entries such as "a.ttf", "Sub/b.otf" and "Empty/" (a folder).
void makeTree(const QString& root, const QStringList& entries)
{
    // Files are created empty, so whatever a test expects of a font here rests on its name and
    // kind, not on its content. A second call on the same root adds to the tree, which the tests
    // of stored results and rescans use to change the disk after a scan.
    for (const QString& entry : entries) {
        const QString path = root + u'/' + entry;
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // The parent is made first, as opening a file does not create folders; mkpath also
        // succeeds when the folder is already there.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// A folder without a stored result and one stored as empty both give an empty list. Tests that
// must tell them apart ask has_value or compare the optional itself. The order of the nodes is
// kept, so that sorting can be checked.
QStringList names(const std::optional<QList<FontNode>>& nodes)
{
    QStringList result;
    for (const FontNode& node : nodes.value_or(QList<FontNode>()))
        result.append(node.name());
    return result;
}

// Scans are asked for by URL, while the stored results are looked up by plain path.
QUrl urlOf(const QString& path)
{
    return FileUrl::fromPath(path);
}

// Runs work in a child process without root's rights (the permission checks of the
// kernel do not apply to root) and returns what it wrote. Empty when no unprivileged
// process could be had.
QByteArray runUnprivileged(const std::function<QByteArray()>& work)
{
    // The result travels through a pipe because the child works on a copy of the memory: nothing
    // it assigns can be seen by the parent. The child writes into end 1, the parent reads from end
    // 0, and each closes the end it does not use.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    // Text still in the buffer would be copied by the fork and could then be written by both
    // processes.
    std::fflush(stdout);
    const pid_t child = ::fork();
    // The child leaves through _exit on every path. A normal return would carry on with the test
    // in a second process, and its destructors would remove the temporary folder the parent still
    // needs.
    if (child == 0) {
        ::close(pipeFds[0]);
        QByteArray out;
        // The groups go before the user, since a process that has given up user 0 may no longer
        // change them. A test run by an ordinary user skips all three calls. If one of them fails,
        // the child ends without writing, and the parent gets an empty result.
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(1);
        out = work();
        const char* data = out.constData();
        // A pipe may take fewer bytes than offered, so the loop moves on by what was written until
        // nothing is left.
        for (qsizetype left = out.size(); left > 0;) {
            const ssize_t n = ::write(pipeFds[1], data, size_t(left));
            if (n <= 0)
                break;
            data += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray result;
    char buffer[4096];
    for (;;) {
        // The end of the data shows only once every copy of the write end is closed. That is why
        // the parent closes its own before this loop; otherwise the read would wait forever. After
        // a failed fork there is no child's copy, so the loop ends at once with an empty result.
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Collects the ended child so that it does not stay as a zombie. A failed fork gave -1, which
    // waitpid would take to mean any child of this process. The status is not looked at, because
    // the output alone tells success.
    if (child > 0)
        ::waitpid(child, &status, 0);
    return result;
}

} // namespace

// Each test builds a small tree in a temporary folder, lets a new scanner read it through preScan
// and then asks what was stored. For every folder the scanner keeps its direct children, the fonts
// at all depths below and whether there are any; beside that it keeps the paths known to exist.
// The difference to watch is between no entry, for a folder not scanned or abandoned, and an empty
// entry, for one scanned without finding a font. Freezing ends the scanning, and a rescan builds a
// new scanner from a frozen one.
class FileSystemServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The order follows the default locale; fix it so that it does not depend on the
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void readMeOnlySource()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {QStringLiteral("README.txt"), QStringLiteral("Empty/")});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        // Compares the optional with a list, so an entry must be stored and be empty; a missing
        // entry would fail.
        QCOMPARE(scanner.childrenCache(dir.path()), QList<FontNode>());
        QCOMPARE(scanner.allFontsCache(dir.path()), QList<FontNode>());
        QCOMPARE(scanner.containsFontsCache(dir.path()), false);
        QVERIFY(scanner.existingPathsContains(dir.path()));
        QVERIFY(scanner.existingPathsContains(dir.path() + QStringLiteral("/README.txt")));
        QVERIFY(scanner.existingPathsContains(dir.path() + QStringLiteral("/Empty")));
        QVERIFY(!scanner.existingPathsContains(dir.path() + QStringLiteral("/Other")));
        // The root, README.txt and Empty: files that are no fonts and folders without fonts count
        // as existing paths too.
        QCOMPARE(scanner.existingPathCount(), 3);
        // The empty folder was scanned too; it is just not shown.
        QCOMPARE(scanner.containsFontsCache(dir.path() + QStringLiteral("/Empty")), false);
    }

    void childrenOrder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("folders first, A before b regardless of case")
            << QStringList{"b.otf", "A.ttf", "z/one.ttf"} << QStringList{"z", "A.ttf", "b.otf"};
        QTest::newRow("letter case does not order")
            << QStringList{"c.ttf", "B.ttf", "a.ttf"} << QStringList{"a.ttf", "B.ttf", "c.ttf"};
        QTest::newRow("accented letters sort with their base letter")
            << QStringList{"Zeta.ttf", "Éclair.ttf", "Alpha.ttf"}
            << QStringList{"Alpha.ttf", "Éclair.ttf", "Zeta.ttf"};
        // Alpha holds its font one level further down and is still shown, so what counts is a font
        // at any depth, not among the direct children.
        QTest::newRow("folders are sorted among themselves")
            << QStringList{"gamma.ttf", "beta/x.ttf", "Alpha/Deep/x.ttf"}
            << QStringList{"Alpha", "beta", "gamma.ttf"};
        QTest::newRow("folders without fonts are not shown")
            << QStringList{"Empty/", "Notes/readme.txt", "x.ttf"} << QStringList{"x.ttf"};
    }
    void childrenOrder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, children);
        QTemporaryDir dir;
        makeTree(dir.path(), entries);
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        QCOMPARE(names(scanner.childrenCache(dir.path())), children);
    }

    void fileRules_data()
    {
        QTest::addColumn<QString>("entry");
        // Two separate questions: a file may be known to exist without being shown as a font.
        QTest::addColumn<bool>("isShown");
        QTest::addColumn<bool>("exists");
        QTest::newRow("ttf is a font") << "Book.ttf" << true << true;
        QTest::newRow("upper-case TTF is a font") << "Font.TTF" << true << true;
        QTest::newRow("dfont is a font") << "Old.dfont" << true << true;
        QTest::newRow("woff2 is not a font") << "Font.woff2" << false << true;
        QTest::newRow("no extension") << "Font" << false << true;
        // Hidden entries are not even recorded as existing, unlike files of a foreign type.
        QTest::newRow("hidden file is skipped") << ".hidden.ttf" << false << false;
        QTest::newRow("font in a hidden folder is skipped") << ".cache/a.ttf" << false << false;
        // The name alone would pass for a font. As a folder without fonts it is recorded, but not
        // shown.
        QTest::newRow("folder named like a font is a folder") << "Family.ttf/" << false << true;
    }
    void fileRules()
    {
        QFETCH(QString, entry);
        QFETCH(bool, isShown);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        makeTree(dir.path(), {entry});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        // The first part of the entry is what appears directly below the root: .cache for
        // .cache/a.ttf, and Family.ttf for the entry with the slash at its end.
        const QString first = entry.section(u'/', 0, 0);
        const QString path = dir.path() + u'/' + first;
        QCOMPARE(names(scanner.childrenCache(dir.path())), isShown ? QStringList{first} : QStringList{});
        QCOMPARE(names(scanner.allFontsCache(dir.path())), isShown ? QStringList{first} : QStringList{});
        QCOMPARE(scanner.containsFontsCache(dir.path()), isShown);
        QCOMPARE(scanner.existingPathsContains(path), exists);
        if (isShown) {
            const FontNode node = scanner.childrenCache(dir.path())->first();
            QCOMPARE(node.id(), path);
            QVERIFY(node.isFont());
            QVERIFY(!node.isDirectory());
        }
    }

    void symbolicLinks_data()
    {
        QTest::addColumn<QString>("target"); // relative to the fixture, empty for none
        QTest::addColumn<bool>("isShown");
        QTest::addColumn<bool>("exists");
        // The link itself is called Link.ttf in every row, so its name would always do; the
        // outcome depends on what it points to.
        QTest::newRow("link to a folder of fonts is skipped") << "Elsewhere" << false << false;
        QTest::newRow("link to a font file is a font") << "Elsewhere/real.ttf" << true << true;
        QTest::newRow("dangling link is neither shown nor existing") << "Gone/none.ttf" << false << false;
    }
    void symbolicLinks()
    {
        QFETCH(QString, target);
        QFETCH(bool, isShown);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        // The source is a folder beside Elsewhere, not above it, so the real fonts can be reached
        // through the link alone and are not counted by an ordinary walk.
        const QString root = dir.path() + QStringLiteral("/Source");
        makeTree(dir.path(), {"Source/", "Elsewhere/real.ttf", "Elsewhere/other.otf"});
        const QString link = root + QStringLiteral("/Link.ttf");
        QVERIFY(QFile::link(dir.path() + u'/' + target, link));
        FileSystemService scanner;
        scanner.preScan(urlOf(root));
        QCOMPARE(names(scanner.childrenCache(root)), isShown ? QStringList{"Link.ttf"} : QStringList{});
        // The arrow needs a stored list, which is there in every row because the source itself was
        // scanned, even when it shows nothing.
        QCOMPARE(scanner.allFontsCache(root)->size(), isShown ? 1 : 0);
        QCOMPARE(scanner.existingPathsContains(link), exists);
        // A link to a folder is never followed into.
        QVERIFY(!scanner.childrenCache(link).has_value());
    }

    void recordExistence_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << "a.ttf" << true;
        QTest::newRow("folder") << "Folder" << true;
        QTest::newRow("link to a file") << "link-to-file" << true;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("missing") << "missing.ttf" << false;
    }
    void recordExistence()
    {
        QFETCH(QString, entry);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.ttf", "Folder/"});
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/a.ttf"), dir.path() + QStringLiteral("/link-to-file")));
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/nothing"), dir.path() + QStringLiteral("/dangling")));
        FileSystemService scanner;
        const QString path = dir.path() + u'/' + entry;
        scanner.recordExistence(urlOf(path));
        QCOMPARE(scanner.existingPathsContains(path), exists);
        // Just the named path is added, without its parent folders, so the count is one. A path
        // that leads nowhere, such as the dangling link, adds nothing.
        QCOMPARE(scanner.existingPathCount(), exists ? 1 : 0);
        // Recording is not scanning.
        QVERIFY(!scanner.childrenCache(path).has_value());
    }

    void missingSourceStoresEmpty()
    {
        QTemporaryDir dir;
        const QString missing = dir.path() + QStringLiteral("/Missing");
        FileSystemService scanner;
        scanner.preScan(urlOf(missing));
        // A source that is not there still gets an empty entry, so it counts as scanned and later
        // questions have an answer, while the path itself is not recorded as existing.
        QCOMPARE(scanner.childrenCache(missing), QList<FontNode>());
        QCOMPARE(scanner.allFontsCache(missing), QList<FontNode>());
        QCOMPARE(scanner.containsFontsCache(missing), false);
        QVERIFY(!scanner.existingPathsContains(missing));
        QCOMPARE(scanner.existingPathCount(), 0);
    }

    void sourceThatIsAFile()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.ttf"});
        const QString file = dir.path() + QStringLiteral("/a.ttf");
        FileSystemService scanner;
        scanner.preScan(urlOf(file));
        // The file is treated as a folder with nothing in it. It is not listed as its own font,
        // although its name ends in ttf, but it does exist.
        QCOMPARE(scanner.childrenCache(file), QList<FontNode>());
        QCOMPARE(scanner.containsFontsCache(file), false);
        QVERIFY(scanner.existingPathsContains(file));
    }

    void fontsAtEveryDepth()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"top.ttf", "A/a.ttf", "A/B/b.otf", "A/B/C/c.ttc", "A/B/C/skip.txt"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        QStringList all = names(scanner.allFontsCache(dir.path()));
        // Sorted here because this test is about which fonts are found, not the order in which the
        // folders add them.
        all.sort();
        QCOMPARE(all, (QStringList{"a.ttf", "b.otf", "c.ttc", "top.ttf"}));
        // The list of a folder includes the deeper ones: a.ttf of A itself, b.otf of B and c.ttc
        // of C.
        QCOMPARE(scanner.allFontsCache(dir.path() + QStringLiteral("/A"))->size(), 3);
        QCOMPARE(names(scanner.allFontsCache(dir.path() + QStringLiteral("/A/B/C"))), QStringList{"c.ttc"});
        // Paths are the root's path as given, a slash and the names.
        QCOMPARE(scanner.allFontsCache(dir.path() + QStringLiteral("/A/B/C"))->first().id(),
                 dir.path() + QStringLiteral("/A/B/C/c.ttc"));
        QVERIFY(scanner.existingPathsContains(dir.path() + QStringLiteral("/A/B/C/skip.txt")));
        // The root, top.ttf, A, A/a.ttf, A/B, A/B/b.otf, A/B/C and its two files.
        QCOMPARE(scanner.existingPathCount(), 9);
        // A folder node is a folder, not a font.
        const FontNode a = scanner.childrenCache(dir.path())->first();
        // A comes before top.ttf because folders are listed ahead of fonts.
        QCOMPARE(a.id(), dir.path() + QStringLiteral("/A"));
        QVERIFY(a.isDirectory());
        QVERIFY(!a.isFont());
    }

    void trailingSlashOnRoot()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.ttf"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path() + u'/'));
        // The result is stored under the path without the slash, so both spellings of the root
        // share one entry, and the ids below contain no double slash.
        QCOMPARE(names(scanner.childrenCache(dir.path())), QStringList{"a.ttf"});
        QCOMPARE(scanner.childrenCache(dir.path())->first().id(), dir.path() + QStringLiteral("/a.ttf"));
    }

    void nestedSourcesReuseStoredResults_data()
    {
        QTest::addColumn<bool>("outerFirst");
        QTest::newRow("outer source scanned first") << true;
        QTest::newRow("inner source scanned first") << false;
    }
    void nestedSourcesReuseStoredResults()
    {
        QFETCH(bool, outerFirst);
        QTemporaryDir dir;
        makeTree(dir.path(), {"outer.ttf", "Inner/inner1.ttf", "Inner/inner2.otf"});
        const QString inner = dir.path() + QStringLiteral("/Inner");
        FileSystemService scanner;
        scanner.preScan(urlOf(outerFirst ? dir.path() : inner));
        // Anything that appears now is not seen: the second root reuses the first scan.
        makeTree(dir.path(), {"Inner/late.ttf", "late.ttf"});
        scanner.preScan(urlOf(outerFirst ? inner : dir.path()));
        // Still two, although late.ttf now lies in Inner: in both orders Inner was read before
        // that file was made, and its stored result is used again.
        QCOMPARE(scanner.allFontsCache(inner)->size(), 2);
        QCOMPARE(names(scanner.childrenCache(inner)), (QStringList{"inner1.ttf", "inner2.otf"}));
        // The inner fonts are listed under both roots.
        QCOMPARE(scanner.allFontsCache(dir.path())->size(), outerFirst ? 3 : 4);
        QVERIFY(names(scanner.allFontsCache(dir.path())).contains("inner1.ttf"));
        QCOMPARE(names(scanner.childrenCache(dir.path())).first(), QStringLiteral("Inner"));
    }

    void preScanOfTheSameRootTwiceIsOneScan()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.ttf"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        makeTree(dir.path(), {"b.ttf"});
        // The root already has a stored result, so this call does not read the disk again and
        // b.ttf is not noticed. To see changes, a test has to use a new scanner or a rescan.
        scanner.preScan(urlOf(dir.path()));
        QCOMPARE(names(scanner.childrenCache(dir.path())), QStringList{"a.ttf"});
    }

    void allFoldersIsAStackWalk()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"A/A1/f.ttf", "B/B1/f.ttf", "root.ttf", "C/readme.txt"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        QStringList order;
        const QList<FontNode> folders = scanner.allFolders(urlOf(dir.path()));
        for (const FontNode& folder : folders) {
            QVERIFY(folder.isDirectory());
            // Cuts off the root and the slash after it, which leaves A/A1 and the like.
            order.append(folder.id().mid(dir.path().size() + 1));
        }
        // Expanding the root lists A and B together. The folder added last is taken up first, so
        // B1 comes before A1. The root itself is not in the list, nor is C, which has no fonts.
        QCOMPARE(order, (QStringList{"A", "B", "B/B1", "A/A1"}));
        QCOMPARE(scanner.allFolders(urlOf(dir.path() + QStringLiteral("/B"))).size(), 1);
        // The walk reads stored results alone, so a folder that was not scanned gives nothing.
        QVERIFY(scanner.allFolders(urlOf(dir.path() + QStringLiteral("/Unscanned"))).isEmpty());
    }

    void cancellationMidwayLeavesNoEntry()
    {
        QTemporaryDir dir;
        QStringList entries;
        // Twenty files, so that the sixth poll falls in the middle of the folder with many entries
        // still to come.
        for (int i = 0; i < 20; ++i)
            entries.append(QStringLiteral("Sub/font%1.ttf").arg(i));
        makeTree(dir.path(), entries);
        const QString sub = dir.path() + QStringLiteral("/Sub");
        int polls = 0;
        // While this is true the polls are counted. Once it is false the condition below stops
        // before the increment, and the scanner is told to go on.
        bool cancelling = true;
        // Polls: the root's start, its entry Sub, Sub's start, then Sub's entries; the
        // sixth poll falls on Sub's third entry.
        FileSystemService scanner([&] { return cancelling && ++polls >= 6; });
        scanner.preScan(urlOf(dir.path()));
        // Makes sure the scan was really cut short; with fewer polls the checks below would prove
        // nothing.
        QVERIFY(polls >= 6);
        // A half-read folder stores no partial list, because a partial list would look like a
        // complete one to whoever asks later.
        QVERIFY(!scanner.childrenCache(sub).has_value());
        QVERIFY(!scanner.allFontsCache(sub).has_value());
        QVERIFY(!scanner.containsFontsCache(sub).has_value());
        // The abandoned folder is not scanned again by this scanner.
        cancelling = false;
        scanner.preScan(urlOf(sub));
        QVERIFY(!scanner.childrenCache(sub).has_value());
        QVERIFY(!scanner.allFontsCache(sub).has_value());
    }

    void cancelledBeforeTheStartStoresNothing()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.ttf"});
        FileSystemService scanner([] { return true; });
        scanner.preScan(urlOf(dir.path()));
        // No entry at all, in contrast to a missing source, which is stored as empty: cancelling
        // must not look like finding nothing.
        QVERIFY(!scanner.childrenCache(dir.path()).has_value());
    }

    void frozenScannerDoesNotScan()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"a.ttf"});
        FileSystemService scanner;
        scanner.freeze();
        QVERIFY(scanner.isFrozen());
        scanner.preScan(urlOf(dir.path()));
        // Freezing stops both ways of adding to the scanner, the walk and the single record.
        scanner.recordExistence(urlOf(dir.path()));
        QVERIFY(!scanner.childrenCache(dir.path()).has_value());
        QVERIFY(!scanner.existingPathsContains(dir.path()));
    }

    void unreadableFolder_data()
    {
        QTest::addColumn<QString>("locked"); // relative to the root, empty for the root
        QTest::newRow("sub-folder without rights") << "Locked";
        QTest::newRow("source without rights") << "";
    }
    void unreadableFolder()
    {
        QFETCH(QString, locked);
        QTemporaryDir dir;
        // The unprivileged process must be able to reach the fixture.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        // The tree is made before the rights are taken away, since afterwards b.ttf could not be
        // created by an ordinary user.
        makeTree(dir.path(), {"a.ttf", "Locked/b.ttf"});
        const QString lockedPath = locked.isEmpty() ? dir.path() : dir.path() + u'/' + locked;
        QVERIFY(::chmod(QFile::encodeName(lockedPath).constData(), 0) == 0);
        const QString root = dir.path();
        const QByteArray report = runUnprivileged([&] {
            // Seeing the folder at all shows that the fixture can be reached.
            struct stat st;
            // In the row that locks the root this still succeeds: asking about a folder needs
            // rights on the folders above it, not on the folder itself.
            if (::stat(QFile::encodeName(root).constData(), &st) != 0)
                return QByteArray("unreachable");
            // A process may keep rights that ignore the mode. Then the folder is not locked for
            // it, and the check would say nothing about unreadable folders.
            if (::access(QFile::encodeName(lockedPath).constData(), R_OK) == 0)
                return QByteArray("still readable");
            StdoutCapture capture;
            FileSystemService scanner;
            scanner.preScan(urlOf(root));
            const QStringList lines = capture.lines();
            // Six fields joined by a bar, as one text is all that comes back through the pipe. A
            // missing answer to whether the folder contains fonts is turned into "fonts", so it
            // cannot pass for the expected "no fonts".
            QStringList out{
                names(scanner.childrenCache(root)).join(u','),
                scanner.childrenCache(lockedPath).has_value() ? QStringLiteral("stored") : QStringLiteral("absent"),
                names(scanner.childrenCache(lockedPath)).join(u','),
                scanner.containsFontsCache(lockedPath).value_or(true) ? QStringLiteral("fonts") : QStringLiteral("no fonts"),
                scanner.existingPathsContains(lockedPath) ? QStringLiteral("exists") : QStringLiteral("missing"),
                QString::number(lines.size())};
            return out.join(u'|').toUtf8();
        });
        ::chmod(QFile::encodeName(lockedPath).constData(), 0755);
        // Nothing came back, which is a limit of the machine and not a failed check. The rights
        // were restored just before, so the temporary folder can be removed on every way out.
        if (report.isEmpty())
            QSKIP("No unprivileged process could be started (fork or setuid to nobody failed)");
        if (report == "unreachable" || report == "still readable")
            QSKIP(qPrintable(QStringLiteral("The permission check cannot be made here: fixture %1")
                                 .arg(QString::fromUtf8(report))));
        // When the root itself is locked, not even a.ttf can be listed.
        const QString shownAtRoot = locked.isEmpty() ? QString() : QStringLiteral("a.ttf");
        // For the locked sub-folder this reads a.ttf|stored||no fonts|exists|0. The folder has an
        // entry, its list is empty, it is known to exist, and the scan printed no line about it.
        QCOMPARE(QString::fromUtf8(report),
                 QStringLiteral("%1|stored||no fonts|exists|0").arg(shownAtRoot));
    }

    // Names from old archives of other systems are not UTF-8; their fonts are still
    // fonts, and their paths must name them byte for byte.
    void nonUtf8NamesKeepTheirBytes()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"good.ttf"});
        // The paths are put together from bytes and the files made with system calls, because
        // makeTree takes text. The bytes ff and fe do not occur anywhere in UTF-8.
        const QByteArray base = QFile::encodeName(dir.path());
        const QByteArray badFile = base + "/bad\xff.ttf";
        const QByteArray badFolder = base + "/dir\xfe";
        const int fd = ::open(badFile.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(::mkdir(badFolder.constData(), 0755) == 0);
        const int inner = ::open((badFolder + "/inside.ttf").constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(inner >= 0);
        ::close(inner);
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        const QString file = SystemFiles::decodePath(badFile);
        const QString folder = SystemFiles::decodePath(badFolder);
        // The folder comes first, then bad before good: the foreign byte does not push a name out
        // of the order.
        QCOMPARE(names(scanner.childrenCache(dir.path())),
                 (QStringList{SystemFiles::decodePath("dir\xfe"), SystemFiles::decodePath("bad\xff.ttf"), "good.ttf"}));
        // good.ttf, the file with the foreign byte, and inside.ttf, which is reached through the
        // folder with a foreign name.
        QCOMPARE(scanner.allFontsCache(dir.path())->size(), 3);
        QVERIFY(scanner.existingPathsContains(file));
        QVERIFY(scanner.existingPathsContains(folder + QStringLiteral("/inside.ttf")));
        const QList<FontNode> fonts = scanner.allFontsCache(dir.path()).value_or(QList<FontNode>());
        // Looks up every id on the disk, so a path that lost a byte in the conversion would lead
        // nowhere and fail.
        for (const FontNode& font : fonts)
            QVERIFY2(SystemFiles::exists(font.id()), qPrintable(SystemFiles::displayPath(font.id())));
        QCOMPARE(SystemFiles::encodePath(file), badFile);
        // QTemporaryDir cannot name these either.
        ::unlink(badFile.constData());
        ::unlink((badFolder + "/inside.ttf").constData());
        ::rmdir(badFolder.constData());
    }

    void unicodeNamesKeepTheirPath()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"Шрифты/Жирный.otf"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        const QString folder = dir.path() + QStringLiteral("/Шрифты");
        QCOMPARE(names(scanner.childrenCache(folder)), QStringList{"Жирный.otf"});
        const QString font = folder + QStringLiteral("/Жирный.otf");
        QCOMPARE(scanner.childrenCache(folder)->first().id(), font);
        // Goes back to the disk with the id itself, to show that it names the real file and does
        // not merely look right.
        QVERIFY(QFileInfo::exists(scanner.childrenCache(folder)->first().id()));
        QVERIFY(scanner.existingPathsContains(font));
    }

    void cLocaleSortsAccentsWithTheirBaseLetter()
    {
        // Minimal installs and containers run in the C locale, which has no collation
        // rules of its own.
        QLocale::setDefault(QLocale::c());
        QTemporaryDir dir;
        makeTree(dir.path(), {"Zulu.ttf", "Éclair.ttf", "apple.ttf", "Banana.ttf"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        // Set back before the comparison, because a failing one leaves the test at once and the
        // tests after it would run in the C locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Plain code order would give Banana, Zulu, apple, Éclair: capitals before small letters,
        // and the accent behind both.
        QCOMPARE(names(scanner.childrenCache(dir.path())), (QStringList{"apple.ttf", "Banana.ttf", "Éclair.ttf", "Zulu.ttf"}));
    }

    void namesBeginningWithAByteOrderMark()
    {
        // U+FEFF is valid UTF-8 at the start of a name; nothing below it may be lost.
        QTemporaryDir dir;
        // One invisible character. Taken for an encoding mark and dropped, it would leave a path
        // that names no file.
        const QString bom(QChar(0xFEFF));
        makeTree(dir.path(), {bom + QStringLiteral("Family/a.ttf"), bom + QStringLiteral("b.otf")});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        QCOMPARE(names(scanner.childrenCache(dir.path())), (QStringList{bom + QStringLiteral("Family"), bom + QStringLiteral("b.otf")}));
        const QString font = dir.path() + u'/' + bom + QStringLiteral("Family/a.ttf");
        // The fonts of the sub-folder come before the root's own b.otf, so the first one is the
        // file below the folder with the mark, where a loss in the folder's name would show.
        QCOMPARE(scanner.allFontsCache(dir.path())->first().id(), font);
        QVERIFY(QFileInfo::exists(font));
        QVERIFY(scanner.existingPathsContains(font));
    }

    void existenceInALargeFolder()
    {
        QTemporaryDir dir;
        QStringList entries;
        // Mixes capital and small first letters and two spellings of the extension: 0 gives
        // AFont0.OTF, 1 gives bFont1.ttf and 2 gives AFont2.ttf.
        for (int i = 0; i < 120; ++i)
            entries.append(QStringLiteral("%1Font%2.%3").arg(i % 2 ? "b" : "A").arg(i).arg(i % 3 ? "ttf" : "OTF"));
        entries.append({"Sub/x.ttf", "notes.txt", "Empty/"});
        makeTree(dir.path(), entries);
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        // The 120 fonts and the folder Sub. The text file and the folder Empty exist but are not
        // shown.
        QCOMPARE(scanner.childrenCache(dir.path())->size(), 121);
        for (const QString& entry : std::as_const(entries)) {
            // Reduces each entry to what lies directly in the large folder: Sub for Sub/x.ttf, and
            // Empty without its slash.
            const QString path = dir.path() + u'/' + entry.section(u'/', 0, 0);
            QVERIFY2(scanner.existingPathsContains(path), qPrintable(path));
        }
        // Near misses: number 1 begins with b and not A, the next path differs from AFont0.OTF in
        // letter case alone, and notes is just the beginning of notes.txt.
        QVERIFY(!scanner.existingPathsContains(dir.path() + QStringLiteral("/AFont1.ttf")));
        QVERIFY(!scanner.existingPathsContains(dir.path() + QStringLiteral("/afont0.OTF")));
        QVERIFY(!scanner.existingPathsContains(dir.path() + QStringLiteral("/notes")));
        QVERIFY(!scanner.existingPathsContains(dir.path() + QStringLiteral("/Sub/y.ttf")));
        // The root, the 120 fonts, and then Sub, Sub/x.ttf, notes.txt and Empty, 125 in all.
        QCOMPARE(scanner.existingPathCount(), 1 + 120 + 4);
    }

    // A rescan of the folders that changed must leave the scanner exactly as a scan from
    // scratch would: every folder's children and fonts, and what exists.
    void rescanMatchesAFreshScan_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QStringList>("add");
        // The folders a rescan is told about, relative to the root; an empty text is the root
        // itself.
        QTest::addColumn<QStringList>("changed");
        const QStringList tree{"Sans/A.ttf", "Sans/Mono/B.otf", "Serif/C.ttf", "Other/readme.txt", "D.ttf"};
        // Only the innermost folder is named, yet the font must also appear in the lists of Sans
        // and of the root.
        QTest::newRow("font added deep") << tree << QStringList() << QStringList{"Sans/Mono/New.ttf"} << QStringList{"Sans/Mono"};
        QTest::newRow("font removed at the top") << tree << QStringList{"D.ttf"} << QStringList() << QStringList{""};
        // Serif must vanish from the children of the root, although the root is not named as
        // changed.
        QTest::newRow("last font of a folder removed") << tree << QStringList{"Serif/C.ttf"} << QStringList() << QStringList{"Serif"};
        // The opposite case: Other was scanned before but not shown, and now has to appear among
        // the children of the root.
        QTest::newRow("a folder without fonts gains one") << tree << QStringList() << QStringList{"Other/E.ttf"} << QStringList{"Other"};
        // Neither New nor Deep is known to the earlier scan, so naming the root has to be enough
        // to find both.
        QTest::newRow("new folder tree") << tree << QStringList() << QStringList{"New/Deep/F.ttf", "New/G.otf"} << QStringList{""};
        // Sans/Mono must go along with Sans, though neither is named; an entry left behind would
        // show in the comparison of the scanned folders.
        QTest::newRow("folder tree removed") << tree << QStringList{"Sans"} << QStringList() << QStringList{""};
        // The named folder is gone and its parent is not named, so the rescan has to correct the
        // parent too.
        QTest::newRow("removed folder named by its own path") << tree << QStringList{"Sans/Mono"} << QStringList() << QStringList{"Sans/Mono"};
        // The watch of the old folder or its new stamp names it, besides its parent.
        QTest::newRow("folder replaced by one of the same name") << tree << QStringList{"Sans"} << QStringList{"Sans/Z.ttf"} << QStringList{"", "Sans"};
        QTest::newRow("changes in two folders") << tree << QStringList{"Sans/A.ttf"} << QStringList{"Serif/H.ttf"} << QStringList{"Sans", "Serif"};
    }

    void rescanMatchesAFreshScan()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, remove);
        QFETCH(QStringList, add);
        QFETCH(QStringList, changed);
        QTemporaryDir temp;
        const QString root = temp.path() + QStringLiteral("/Lib");
        makeTree(root, before);
        FileSystemService previous;
        previous.preScan(urlOf(root));
        // Frozen before the disk is touched, so that it holds the old state for the rescan to
        // start from.
        previous.freeze();
        for (const QString& entry : remove) {
            const QString path = root + u'/' + entry;
            // A folder goes with everything in it; a file needs another call, as the two cannot be
            // removed the same way.
            QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        }
        makeTree(root, add);
        QSet<QString> changedPaths;
        for (const QString& folder : changed)
            changedPaths.insert(folder.isEmpty() ? root : root + u'/' + folder);

        const auto rescanned = FileSystemService::rescanned(previous, {root}, {}, changedPaths);
        // The yardstick: a scanner that knows nothing of the earlier state and reads the changed
        // tree in full.
        FileSystemService fresh;
        fresh.preScan(urlOf(root));
        fresh.freeze();

        QCOMPARE(rescanned->isFrozen(), true);
        QList<QString> freshFolders = fresh.scannedFolders();
        QList<QString> rescannedFolders = rescanned->scannedFolders();
        // The order of the scanned folders is not part of the comparison, so both lists are sorted
        // first. Being equal, they show that no removed folder stayed behind and no new one was
        // missed.
        std::sort(freshFolders.begin(), freshFolders.end());
        std::sort(rescannedFolders.begin(), rescannedFolders.end());
        QCOMPARE(rescannedFolders, freshFolders);
        for (const QString& folder : std::as_const(freshFolders)) {
            QCOMPARE(names(rescanned->childrenCache(folder)), names(fresh.childrenCache(folder)));
            QCOMPARE(names(rescanned->allFontsCache(folder)), names(fresh.allFontsCache(folder)));
            QCOMPARE(rescanned->containsFontsCache(folder), fresh.containsFontsCache(folder));
        }
        QCOMPARE(rescanned->existingPathCount(), fresh.existingPathCount());
        // Asks the disk and does not simply expect false: in the row that replaces Sans the folder
        // is removed and then made again, so it does exist.
        for (const QString& entry : remove)
            QCOMPARE(rescanned->existingPathsContains(root + u'/' + entry), QFileInfo::exists(root + u'/' + entry));
        for (const QString& entry : add)
            QVERIFY(rescanned->existingPathsContains(root + u'/' + entry));
    }

    void rescanKeepsWhatDidNotChange()
    {
        QTemporaryDir temp;
        const QString root = temp.path();
        makeTree(root, {"Sans/A.ttf", "Serif/B.ttf"});
        FileSystemService previous;
        previous.preScan(urlOf(root));
        previous.freeze();
        // Changed on disk but not named: a rescan of Sans alone must not notice.
        makeTree(root, {"Serif/C.ttf", "Sans/D.ttf"});
        const auto rescanned = FileSystemService::rescanned(previous, {root}, {}, {root + QStringLiteral("/Sans")});
        // Serif/C.ttf is on the disk but missing here, which shows that the entry was carried over
        // and not read again.
        QCOMPARE(names(rescanned->childrenCache(root + QStringLiteral("/Serif"))), QStringList{"B.ttf"});
        QCOMPARE(names(rescanned->childrenCache(root + QStringLiteral("/Sans"))), (QStringList{"A.ttf", "D.ttf"}));
        // The root is not named either, but its list is put together anew from the fresh result of
        // Sans, with D.ttf, and the kept one of Serif, without C.ttf.
        QCOMPARE(names(rescanned->allFontsCache(root)), (QStringList{"A.ttf", "D.ttf", "B.ttf"}));
    }

    void stampsTellAChangedFolder()
    {
        QTemporaryDir temp;
        makeTree(temp.path(), {"Sans/A.ttf"});
        const QString sans = temp.path() + QStringLiteral("/Sans");
        // Set back in time, so the stamp is not one taken too soon after a change.
        const struct timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        // Has to come after the tree is made, since creating A.ttf sets the folder's time to now,
        // and before the scan, which takes the stamp.
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(sans).constData(), past, 0), 0);
        FileSystemService scanner;
        scanner.preScan(urlOf(temp.path()));
        scanner.freeze();
        const std::optional<qint64> stamp = scanner.folderStamp(sans);
        // A folder left alone for a minute has a stamp that can be compared later.
        QVERIFY(stamp && *stamp > 0);
        // The root was just written: its stamp asks for another look.
        QCOMPARE(scanner.folderStamp(temp.path()), std::optional<qint64>(-1));
        // No value for a folder that was not scanned, as distinct from -1 for one whose stamp came
        // too soon.
        QCOMPARE(scanner.folderStamp(temp.path() + QStringLiteral("/None")), std::nullopt);
    }

    // A font lies below exactly the scanned folders whose fonts include it: checked
    // over every folder and font of a tree with a large folder (looked up by its sorted
    // index), a hidden folder and a sub-folder scanned as roots of their own.
    void foldersHoldingAFontAreThoseThatListIt()
    {
        QTemporaryDir dir;
        QStringList entries{"top.ttf", "A/a.ttf", "A/B/b.otf", "A/B/notes.txt", ".hidden/h.ttf", "Inner/i.ttf"};
        for (int i = 0; i < 70; ++i)
            entries.append(QStringLiteral("Large/F%1.ttf").arg(i));
        makeTree(dir.path(), entries);
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        // The scan of the root passes over hidden folders, so this one is known only as a root of
        // its own. A/B, on the other hand, was already scanned, and naming it again must not list
        // it as a second holder.
        scanner.preScan(urlOf(dir.path() + QStringLiteral("/.hidden")));
        scanner.preScan(urlOf(dir.path() + QStringLiteral("/A/B")));
        const QList<QString> folders = scanner.scannedFolders();
        QSet<QString> fonts;
        for (const QString& folder : folders) {
            const QList<FontNode> below = scanner.allFontsCache(folder).value();
            for (const FontNode& font : below)
                fonts.insert(font.id());
        }
        // Five single fonts, top, a, b, h and i, and the 70 in Large. The text file is not among
        // them.
        QCOMPARE(fonts.size(), 75);
        for (const QString& font : std::as_const(fonts)) {
            const QList<QString> holders = scanner.foldersHoldingFont(font);
            // A set drops duplicates, so equal sizes mean that no folder is named twice.
            QCOMPARE(QSet<QString>(holders.cbegin(), holders.cend()).size(), holders.size());
            for (const QString& folder : folders) {
                const QList<FontNode> below = scanner.allFontsCache(folder).value();
                // Works out the answer the slow way from the full list of the folder. The
                // comparison below goes both ways: a holder left out fails as well as one too
                // many.
                const bool listed = std::any_of(below.cbegin(), below.cend(),
                                                [&](const FontNode& node) { return node.id() == font; });
                QVERIFY2(listed == holders.contains(folder), qPrintable(font + QStringLiteral(" in ") + folder));
            }
        }
        // Goes from the folder that holds the font outward to the root.
        QCOMPARE(scanner.foldersHoldingFont(dir.path() + QStringLiteral("/A/B/b.otf")),
                 (QList<QString>{dir.path() + QStringLiteral("/A/B"), dir.path() + QStringLiteral("/A"), dir.path()}));
        // A text file, a folder, a font that is not there, and the root with a slash at its end: a
        // path that is no scanned font has no holders, even if it lies in a scanned folder.
        for (const char* notAFont : {"A/B/notes.txt", "A", "A/missing.ttf", ""})
            QVERIFY(scanner.foldersHoldingFont(dir.path() + u'/' + QLatin1String(notAFont)).isEmpty());
    }

    void scannedAndRecordedPathsAreCountedOnce()
    {
        QTemporaryDir dir;
        makeTree(dir.path(), {"Inner/a.ttf", "b.ttf"});
        FileSystemService scanner;
        scanner.preScan(urlOf(dir.path()));
        const qsizetype scanned = scanner.existingPathCount();
        // The root, Inner, Inner/a.ttf and b.ttf.
        QCOMPARE(scanned, 4);
        // A collection member that the scan already saw, and the inner folder as a root.
        scanner.recordExistence(urlOf(dir.path() + QStringLiteral("/b.ttf")));
        scanner.preScan(urlOf(dir.path() + QStringLiteral("/Inner")));
        // Neither the record of a path already seen nor the second root adds to the count, so it
        // stays at 4 and not 5 or more.
        QCOMPARE(scanner.existingPathCount(), scanned);
    }
};

QTEST_GUILESS_MAIN(FileSystemServiceTest)
#include "filesystemservicetest.moc"
