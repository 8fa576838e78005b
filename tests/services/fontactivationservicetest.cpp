// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontactivationservice.h"

#include "platform/fontconfigcache.h"
#include "platform/fontlinkfolder.h"
#include "platform/systemfiles.h"
#include "stdoutcapture.h"
#include "testfonts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files a new fontconfig client lists, as another application would see them.
QSet<QString> listedFiles()
{
    // A separate process holds none of this one's fontconfig state. It inherits the folders that
    // init() put in the environment.
    QProcess process;
    process.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\n")});
    // An empty set stands for a run that could not start or did not end within 60 seconds.
    if (!process.waitForFinished(60000))
        return {};
    QSet<QString> files;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // The output ends with a line break, so the split leaves an empty last piece. A file
        // listed once for each of its faces enters the set once.
        if (!line.isEmpty())
            files.insert(QFile::decodeName(line));
    }
    return files;
}

// Runs one call with standard output captured, so that a failing check of the test
// itself still reaches the test log; what the call printed is appended to `printed`.
template <typename Call>
bool printing(QStringList& printed, Call call)
{
    // The capture lasts until this function returns, so the QVERIFY around a call to printing()
    // reports to the real output.
    StdoutCapture capture;
    // Kept in a variable, so that the printed lines are collected whether the call succeeded or
    // not.
    const bool result = call();
    printed += capture.lines();
    return result;
}

// Whether an entry of ours shows this font file's bytes, whatever kind of entry it is.
bool shows(const QString& entry, const QString& font)
{
    // Opening follows links, so a hard link, a copy and a symbolic link all compare by content. A
    // dangling link cannot be opened and gives false.
    QFile a(entry), b(font);
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

// Searches the PATH only; init() skips the tests when the program is missing.
bool hasFcList()
{
    return !QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty();
}

} // namespace

// Runs FontActivationService on a font folder inside a temporary directory. Results are judged by
// the return value, the printed lines, the entry at linkPathFor(), and what fc-list and
// FontconfigCache make of the folder. The order matters: activateFont() and deactivateFont()
// change the entry itself, while flush() or the service's destruction brings the caches up to
// date, so tests do one of these before they ask listedFiles(). Some tests make entries, obstacles
// or crashes without the service, to give the next service something to find.
class FontActivationServiceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fontWhoseNameIsNotUtf8IsActivated();
    void activatedFontIsListedAndDeactivatedIsNot();
    void repeatedCallsAreSilentSuccesses();
    void unusableFileIsRefusedWithOneLine_data();
    void unusableFileIsRefusedWithOneLine();
    void activatingADeletedFontWithdrawsItsEntry();
    void sameFileNameInTwoFoldersBothActivate();
    void veryLongFileNameStaysWithinNameMax();
    void staleLinkIsRemovedAtStart();
    void cachesLeftStaleByAnEarlierRunAreRepairedAtStart();
    void destructionFlushesWhatWasLeft();
    void linkOrFileInTheWayIsKept();
    void callsFromSeveralThreadsAtOnce();
    void refusedByTheFileSystem_data();
    void refusedByTheFileSystem();
    void batchKilledPartWayIsWithdrawnAtStart();
    void fontTruncatedDuringFlushesCannotTakeTheProcessDown();
    void sandboxedReaderSeesHardLinkedFonts();

private:
    // Returns the full path of the copy, or an empty string when copying failed.
    QString copyOfDejaVu(const QString& relativePath);
    QString folderWithoutValidCache();

    // Holds everything a test creates on the ordinary file system: fonts, the font folder and the
    // caches. Replacing it in init() removes what the previous test left.
    std::unique_ptr<QTemporaryDir> root;
    QString fontDirectory;
};

// Runs before every test function and data row. The environment has to be in place before a
// service is made or fc-list is started, so that neither touches the real user's fonts and caches.
void FontActivationServiceTest::init()
{
    if (!hasFcList())
        QSKIP("fc-list is not installed");
    if (!TestFonts::available(TestFonts::dejaVuSans()))
        QSKIP("fonts-dejavu-core is not installed");
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    // fontconfig, here and in fc-list, takes its folders from the environment.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
        // "XDG_DATA_HOME" becomes the folder "xdg_data_home", which is why fontDirectory below
        // starts with that name.
        const QString path = root->filePath(QString::fromLatin1(name).toLower());
        QVERIFY(QDir().mkpath(path));
        qputenv(name, QFile::encodeName(path));
    }
    // The place where fontconfig looks for user fonts under XDG_DATA_HOME. It is only named here
    // and not created, so most tests also cover a user who has no font folder yet.
    fontDirectory = root->filePath(QStringLiteral("xdg_data_home/fonts"));
}

void FontActivationServiceTest::fontWhoseNameIsNotUtf8IsActivated()
{
    // A name in Latin-1, as an old archive unpacks it.
    const QString original = copyOfDejaVu(QStringLiteral("Original.ttf"));
    // The single byte 0xe9 followed by a dot is not valid UTF-8. The name is therefore put
    // together as bytes and not as a QString.
    const QByteArray native = QFile::encodeName(root->path()) + "/Caf\xe9.ttf";
    // The rename works on native bytes, because the name must reach the disk without passing
    // through a text conversion.
    QVERIFY(::rename(QFile::encodeName(original).constData(), native.constData()) == 0);
    // The decoded path has to survive the way through QUrl and back to the same bytes, or the
    // service would look for a file that does not exist.
    const QString font = SystemFiles::decodePath(native);
    const QUrl url = QUrl::fromLocalFile(font);
    FontActivationService service(fontDirectory);
    StdoutCapture capture;
    QVERIFY(service.activateFont(url));
    const QByteArray entry = SystemFiles::encodePath(service.linkPathFor(url));
    struct stat st {};
    // stat() follows links, so this holds for a hard link, a copy and a symbolic link that leads
    // to the font.
    QVERIFY(::stat(entry.constData(), &st) == 0 && S_ISREG(st.st_mode));
    service.flush();
    QVERIFY(service.deactivateFont(url));
    // lstat() does not follow links, so even a dangling symbolic link left behind would be
    // noticed. No flush comes first: the entry must be gone when the call returns.
    QVERIFY(::lstat(entry.constData(), &st) != 0);
    QCOMPARE(capture.lines(), QStringList());
    ::unlink(native.constData());
}

QString FontActivationServiceTest::copyOfDejaVu(const QString& relativePath)
{
    const QString path = root->filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    // QFile::copy() does not overwrite, so a path that is already taken gives an empty string too.
    if (!QFile::copy(TestFonts::dejaVuSans(), path))
        return {};
    return path;
}

// The first of our folders (and the user font directory) that a fontconfig client would
// have to scan because its cache is missing or out of date; empty when there is none.
QString FontActivationServiceTest::folderWithoutValidCache()
{
    // Made anew for each call, so the answer does not lean on an object from an earlier check.
    FontconfigCache cache;
    const FontLinkFolder folder(fontDirectory);
    QStringList directories = folder.buckets();
    // The whole chain is checked: the buckets, the folder that holds them and the font directory
    // above it. An outdated cache at any level makes a client scan.
    directories << folder.root() << fontDirectory;
    for (const QString& directory : std::as_const(directories)) {
        // Returning the path instead of a bool lets a failed QCOMPARE name the folder.
        if (!cache.isValid(directory))
            return directory;
    }
    return {};
}

void FontActivationServiceTest::activatedFontIsListedAndDeactivatedIsNot()
{
    const QString font = copyOfDejaVu(QStringLiteral("Library/QuilleryTestSans.ttf"));
    const QUrl url = QUrl::fromLocalFile(font);
    FontActivationService service(fontDirectory);
    const QString link = service.linkPathFor(url);
    // Entries stay inside a folder of their own, apart from fonts the user put in the font
    // directory by hand.
    QVERIFY(link.startsWith(fontDirectory + QStringLiteral("/Quillery/")));

    QStringList printed;
    QVERIFY(printing(printed, [&] { return service.activateFont(url); }));
    service.flush();
    QVERIFY(shows(link, font));
    // Every folder on the way has a valid cache, so a new client reads caches only.
    QCOMPARE(folderWithoutValidCache(), QString());
    QVERIFY(listedFiles().contains(link));

    QVERIFY(printing(printed, [&] { return service.deactivateFont(url); }));
    // The removal also changes folders, so the caches need a flush here just as after activating.
    service.flush();
    QVERIFY(!QFileInfo::exists(link));
    // Only the entry may go; the user's own font file stays.
    QVERIFY(QFileInfo::exists(font));
    QCOMPARE(folderWithoutValidCache(), QString());
    QVERIFY(!listedFiles().contains(link));
    QCOMPARE(printed, QStringList());
}

void FontActivationServiceTest::repeatedCallsAreSilentSuccesses()
{
    const QString font = copyOfDejaVu(QStringLiteral("QuilleryTwice.ttf"));
    const QUrl url = QUrl::fromLocalFile(font);
    FontActivationService service(fontDirectory);
    QStringList printed;
    const auto activate = [&] { return service.activateFont(url); };
    const auto deactivate = [&] { return service.deactivateFont(url); };
    // The first call deactivates a font that was never activated, which has to count as success
    // because the wanted state already holds.
    QVERIFY(printing(printed, deactivate));
    QVERIFY(printing(printed, activate));
    QVERIFY(printing(printed, activate));
    service.flush();
    QVERIFY(listedFiles().contains(service.linkPathFor(url)));
    // After the first of these two calls there is nothing left to remove, and the second must
    // still return true.
    QVERIFY(printing(printed, deactivate));
    QVERIFY(printing(printed, deactivate));
    service.flush();
    QVERIFY(!listedFiles().contains(service.linkPathFor(url)));
    QCOMPARE(printed, QStringList());
}

void FontActivationServiceTest::unusableFileIsRefusedWithOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");   // "<dir>" makes a folder, "<none>" nothing
    QTest::addColumn<QString>("description");
    QTest::newRow("missing file") << "Missing.ttf" << QByteArray("<none>") << "No such file or directory";
    // The name ends like a font's, so only a look at the content can refuse it.
    QTest::newRow("text file named like a font") << "x.ttf" << QByteArray("not a font\n") << "Not a font file";
    QTest::newRow("empty file") << "Empty.otf" << QByteArray() << "Not a font file";
    // Expected as "Is a directory", so a folder has to be told apart from a file with unusable
    // content.
    QTest::newRow("folder named like a font") << "Folder.ttf" << QByteArray("<dir>") << "Is a directory";
    QTest::newRow("missing file with a line break in its name")
        << "Two\nLines.ttf" << QByteArray("<none>") << "No such file or directory";
}

void FontActivationServiceTest::unusableFileIsRefusedWithOneLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, description);
    const QString path = root->filePath(name);
    if (content == "<dir>") {
        QVERIFY(QDir().mkdir(path));
    } else if (content != "<none>") {
        // The file object ends with this block, which writes out its buffer and closes it before
        // the service reads the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    FontActivationService service(fontDirectory);
    const QUrl url = QUrl::fromLocalFile(path);
    QStringList printed;
    QVERIFY(!printing(printed, [&] { return service.activateFont(url); }));
    // A line break in the path is shown as a space: still exactly one line.
    const QString shown = QString(path).replace(u'\n', u' ');
    QCOMPARE(printed, QStringList{"Failed to activate font at " + shown + ": " + description});
    // isSymLink() looks at the entry itself, so a dangling link left by a refused activation would
    // be found.
    QVERIFY(!QFileInfo(service.linkPathFor(url)).isSymLink());
}

void FontActivationServiceTest::activatingADeletedFontWithdrawsItsEntry()
{
    // The start-up restore activates every stored font again; one deleted meanwhile must
    // not stay visible to other applications through its hard link.
    const QString font = copyOfDejaVu(QStringLiteral("Deleted/Later.ttf"));
    const QUrl url = QUrl::fromLocalFile(font);
    FontActivationService service(fontDirectory);
    QVERIFY(service.activateFont(url));
    service.flush();
    const QString entry = service.linkPathFor(url);
    QVERIFY(listedFiles().contains(entry));
    // With a hard link the bytes stay reachable through the entry, so removing the font does not
    // by itself take it away from other applications.
    QVERIFY(QFile::remove(font));

    QStringList printed;
    // The call has two results: it returns false with one printed line, and it still removes the
    // old entry.
    QVERIFY(!printing(printed, [&] { return service.activateFont(url); }));
    QCOMPARE(printed, QStringList{"Failed to activate font at " + font + ": No such file or directory"});
    QVERIFY(!QFileInfo::exists(entry));
    // exists() follows links and is false for a dangling one, so the link itself needs this second
    // check.
    QVERIFY(!QFileInfo(entry).isSymLink());
    service.flush();
    QVERIFY(!listedFiles().contains(entry));
}

void FontActivationServiceTest::sameFileNameInTwoFoldersBothActivate()
{
    const QString first = copyOfDejaVu(QStringLiteral("One/Serif.ttf"));
    const QString second = copyOfDejaVu(QStringLiteral("Two/Serif.ttf"));
    FontActivationService service(fontDirectory);
    QVERIFY(service.activateFont(QUrl::fromLocalFile(first)));
    QVERIFY(service.activateFont(QUrl::fromLocalFile(second)));
    service.flush();
    const QString firstLink = service.linkPathFor(QUrl::fromLocalFile(first));
    const QString secondLink = service.linkPathFor(QUrl::fromLocalFile(second));
    // Both files are called "Serif.ttf", so the entry's path has to depend on the font's folder as
    // well. Otherwise the second activation would meet the first one's entry.
    QVERIFY(firstLink != secondLink);
    const QSet<QString> listed = listedFiles();
    QVERIFY(listed.contains(firstLink));
    QVERIFY(listed.contains(secondLink));

    // Deactivating one leaves the other alone.
    QVERIFY(service.deactivateFont(QUrl::fromLocalFile(first)));
    service.flush();
    // Read after the flush, to show that neither the removal nor the cache rebuild touched the
    // other entry.
    QVERIFY(shows(secondLink, second));
    QVERIFY(!QFileInfo::exists(firstLink));
}

void FontActivationServiceTest::veryLongFileNameStaysWithinNameMax()
{
    // 250 bytes of name: with any prefix the link's name would pass NAME_MAX.
    const QString name = QString(123, QChar(0x00e9)) + QStringLiteral(".ttf");
    // 123 letters of two bytes each and four bytes of ".ttf" make 250. That leaves five bytes
    // below the limit of 255.
    QCOMPARE(name.toUtf8().size(), 250);
    const QString font = copyOfDejaVu(name);
    QVERIFY(!font.isEmpty());
    FontActivationService service(fontDirectory);
    QStringList printed;
    QVERIFY(printing(printed, [&] { return service.activateFont(QUrl::fromLocalFile(font)); }));
    service.flush();
    QCOMPARE(printed, QStringList());
    const QString link = service.linkPathFor(QUrl::fromLocalFile(font));
    // The limit counts bytes, not characters, so the UTF-8 form is measured.
    QVERIFY(QFileInfo(link).fileName().toUtf8().size() <= NAME_MAX);
    // Shortening must take from the middle or the front part of the name and leave the extension.
    QVERIFY(link.endsWith(QStringLiteral(".ttf")));
    QVERIFY(listedFiles().contains(link));
}

void FontActivationServiceTest::staleLinkIsRemovedAtStart()
{
    const QString kept = copyOfDejaVu(QStringLiteral("Kept.ttf"));
    const QString gone = copyOfDejaVu(QStringLiteral("Gone.ttf"));
    QString keptLink, goneLink;
    {
        // The block ends this service before the font is deleted, so the next one starts with
        // entries from a finished run.
        FontActivationService service(fontDirectory);
        QVERIFY(service.activateFont(QUrl::fromLocalFile(kept)));
        QVERIFY(service.activateFont(QUrl::fromLocalFile(gone)));
        service.flush();
        // The paths are saved here because the service that computes them goes away with the
        // block.
        keptLink = service.linkPathFor(QUrl::fromLocalFile(kept));
        goneLink = service.linkPathFor(QUrl::fromLocalFile(gone));
    }
    QVERIFY(QFile::remove(gone));
    // Without a rebuild fontconfig keeps listing the deleted font through its link.
    QVERIFY(listedFiles().contains(goneLink));

    {
        StdoutCapture capture;
        FontActivationService service(fontDirectory);
        // The start's check, which the state runs on a worker once the window shows.
        service.revalidate();
        // Both checks are needed: exists() would call a dangling symbolic link absent although the
        // entry is still there.
        const bool removed = !QFileInfo(goneLink).exists() && !QFileInfo(goneLink).isSymLink();
        const bool keptStays = shows(keptLink, kept);
        // The caches are rebuilt in the background; destruction waits for that.
        const QStringList printed = capture.lines();
        QVERIFY(removed);
        QVERIFY(keptStays);
        QVERIFY(printed.isEmpty());
    }
    // Placed after the block, because destroying the service is what guarantees that the
    // background rebuild has finished.
    QCOMPARE(folderWithoutValidCache(), QString());
    const QSet<QString> listed = listedFiles();
    QVERIFY(!listed.contains(goneLink));
    QVERIFY(listed.contains(keptLink));
}

void FontActivationServiceTest::cachesLeftStaleByAnEarlierRunAreRepairedAtStart()
{
    // An earlier run made links and ended before rebuilding the caches.
    const QString font = copyOfDejaVu(QStringLiteral("Unflushed.ttf"));
    // Works on the folder class directly, so an entry appears without any service knowing that
    // caches have to follow.
    FontLinkFolder folder(fontDirectory);
    QStringList changed;
    // The list of changed folders is collected and then dropped, which leaves their caches out of
    // date as an interrupted run would.
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    QCOMPARE(folder.link(font), 0);

    {
        FontActivationService service(fontDirectory);
        // Repaired in the background, not by anybody's flush().
        QTRY_COMPARE(folderWithoutValidCache(), QString());
    }
    QVERIFY(listedFiles().contains(folder.linkFor(font)));
}

void FontActivationServiceTest::destructionFlushesWhatWasLeft()
{
    const QString font = copyOfDejaVu(QStringLiteral("NeverFlushed.ttf"));
    QString link;
    {
        // No flush() is called in this block, so the caches checked below can only have been
        // written by the service's destruction.
        FontActivationService service(fontDirectory);
        QVERIFY(service.activateFont(QUrl::fromLocalFile(font)));
        link = service.linkPathFor(QUrl::fromLocalFile(font));
    }
    FontconfigCache cache;
    // The bucket, the folder above it and the font directory are checked separately, because a new
    // bucket changes more than its own folder.
    QVERIFY(cache.isValid(QFileInfo(link).path()));
    QVERIFY(cache.isValid(fontDirectory + QStringLiteral("/Quillery")));
    QVERIFY(cache.isValid(fontDirectory));
}

void FontActivationServiceTest::linkOrFileInTheWayIsKept()
{
    const QString font = copyOfDejaVu(QStringLiteral("Collide.ttf"));
    const QUrl url = QUrl::fromLocalFile(font);
    FontActivationService service(fontDirectory);
    const QString link = service.linkPathFor(url);
    // Nothing has been activated yet, so the folder that will hold the obstacle may not exist.
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));

    // A symbolic link we did not make at that name, even one to this very font, is the
    // user's: deactivating leaves it, and activating says why it cannot.
    QStringList printed;
    const auto activate = [&] { return service.activateFont(url); };
    const auto deactivate = [&] { return service.deactivateFont(url); };
    // The first target does not exist, which makes a dangling link. The second is the font itself,
    // so a link with the right target must still not be taken for the service's own.
    for (const QString& target : {root->filePath(QStringLiteral("Other.ttf")), font}) {
        QVERIFY(QFile::link(target, link));
        // Deactivating succeeds because no entry of the service stands there, but the link has to
        // stay.
        QVERIFY(printing(printed, deactivate));
        QCOMPARE(QFile::symLinkTarget(link), target);
        QVERIFY(!printing(printed, activate));
        QCOMPARE(printed, QStringList{"Failed to activate font at " + font + ": File exists"});
        QCOMPARE(QFile::symLinkTarget(link), target);
        // Emptied so that the second pass again compares against exactly one line.
        printed.clear();
        QVERIFY(QFile::remove(link));
    }
    // With the link gone the same service succeeds, so the earlier refusals must leave nothing
    // behind that blocks the font.
    QVERIFY(printing(printed, activate));
    QVERIFY(shows(link, font));
    QCOMPARE(printed, QStringList());

    // Something that is not a symbolic link is never replaced or removed.
    QVERIFY(printing(printed, deactivate));
    // The deactivation just above freed the name, so this creates a new file and does not write
    // through a hard link into the font.
    QFile inTheWay(link);
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.write("keep me");
    inTheWay.close();
    QVERIFY(!printing(printed, activate));
    QCOMPARE(printed, QStringList{"Failed to activate font at " + font + ": File exists"});
    QVERIFY(printing(printed, deactivate));
    // The one line is from the refused activation, so the deactivation printed nothing.
    QCOMPARE(printed.size(), 1);
    QVERIFY(inTheWay.open(QIODevice::ReadOnly));
    // The content is compared, since a file that was replaced or truncated would still exist.
    QCOMPARE(inTheWay.readAll(), QByteArray("keep me"));
}

void FontActivationServiceTest::callsFromSeveralThreadsAtOnce()
{
    QList<QUrl> urls;
    for (int i = 0; i < 48; ++i) {
        const QString path = root->filePath(QStringLiteral("Many/Font %1.ttf").arg(i));
        // Only the first font is copied. The other 47 are hard links to it, or copies where
        // linking is refused, which gives 48 paths at little cost in disk space.
        if (i == 0) {
            QVERIFY(!copyOfDejaVu(QStringLiteral("Many/Font 0.ttf")).isEmpty());
        } else if (::link(QFile::encodeName(urls.first().toLocalFile()).constData(),
                          QFile::encodeName(path).constData()) != 0) {
            QVERIFY(QFile::copy(urls.first().toLocalFile(), path));
        }
        urls.append(QUrl::fromLocalFile(path));
    }
    FontActivationService service(fontDirectory);
    QStringList printed;
    // Atomic because the calls below add to it from several threads at once.
    std::atomic<int> failures = 0;
    // One capture spans the whole batch, since all threads share the standard output. The results
    // are counted and checked afterwards, in the test's own thread.
    printing(printed, [&] {
        // Spreads the calls over the thread pool and returns when all have ended. A false result
        // adds 1 to failures, a true one adds 0.
        QtConcurrent::blockingMap(urls, [&](const QUrl& url) { failures += !service.activateFont(url); });
        return true;
    });
    QCOMPARE(failures.load(), 0);
    // A single flush has to cover the changes of all the threads.
    service.flush();
    QCOMPARE(folderWithoutValidCache(), QString());
    QSet<QString> listed = listedFiles();
    for (const QUrl& url : std::as_const(urls))
        QVERIFY(listed.contains(service.linkPathFor(url)));

    printing(printed, [&] {
        // The removals overlap too, so one thread can empty a bucket while another still works in
        // it.
        QtConcurrent::blockingMap(urls, [&](const QUrl& url) { failures += !service.deactivateFont(url); });
        return true;
    });
    QCOMPARE(failures.load(), 0);
    service.flush();
    listed = listedFiles();
    for (const QUrl& url : std::as_const(urls))
        QVERIFY(!listed.contains(service.linkPathFor(url)));
    // Emptied buckets go away; the caches that remain are valid.
    QVERIFY(FontLinkFolder(fontDirectory).buckets().isEmpty());
    QCOMPARE(folderWithoutValidCache(), QString());
    QCOMPARE(printed, QStringList());
}

// Each row names the operation, the one place that is locked and the expected line, where %1 is
// replaced by the font's path.
void FontActivationServiceTest::refusedByTheFileSystem_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("lockedDown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read-only font directory")
        << "activate" << "font directory" << "Failed to activate font at %1: Permission denied";
    QTest::newRow("unreadable font file")
        << "activate" << "font file" << "Failed to activate font at %1: Permission denied";
    QTest::newRow("read-only link folder")
        << "deactivate" << "bucket" << "Failed to deactivate font at %1: Permission denied";
}

void FontActivationServiceTest::refusedByTheFileSystem()
{
    QFETCH(QString, operation);
    QFETCH(QString, lockedDown);
    QFETCH(QString, expected);

    // Root ignores file modes, so as root the call runs in a child as user nobody.
    QStringList command;
    if (::geteuid() == 0) {
        command = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                   QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
        // A trial run of "true" shows whether switching users works here, so a failure to switch
        // is not mistaken for the refusal under test.
        if (QProcess::execute(command.first(), command.mid(1) << QStringLiteral("true")) != 0)
            QSKIP("cannot switch to an unprivileged user (setpriv failed)");
    }
    // As root the command is setpriv with its options followed by the probe; otherwise it is the
    // probe alone.
    command.append(QStringLiteral(QUILLERY_ACTIVATION_PROBE));

    const QString font = copyOfDejaVu(QStringLiteral("Locked.ttf"));
    QVERIFY(QDir().mkpath(fontDirectory));
    // A deactivation can only be refused when there is an entry to remove, so one is made first.
    // The service ends with the block, before any file mode is changed.
    if (lockedDown == u"bucket") {
        FontActivationService service(fontDirectory);
        QVERIFY(service.activateFont(QUrl::fromLocalFile(font)));
    }
    // Everything on the way stays reachable for the child; only one thing is locked.
    for (QString dir = fontDirectory; dir.startsWith(root->path()); dir = QFileInfo(dir).path())
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
    ::chmod(QFile::encodeName(root->path()).constData(), 0755);
    ::chmod(QFile::encodeName(font).constData(), 0644);
    // The record of the entries is the owner's only; the child stands in for the owner.
    const QString record = FontLinkRecord::defaultLocation();
    for (const QString& file : {record, record + QStringLiteral(".journal")})
        ::chmod(QFile::encodeName(file).constData(), 0644);
    ::chmod(QFile::encodeName(QFileInfo(record).path()).constData(), 0755);
    // The child may be another user who cannot write to the owner's cache folder, so it gets one
    // that is open to everyone.
    const QString cacheHome = root->filePath(QStringLiteral("child-cache"));
    QVERIFY(QDir().mkpath(cacheHome));
    ::chmod(QFile::encodeName(cacheHome).constData(), 0777);

    QString locked;
    // Mode 0555 lets a folder be listed and entered, but nothing can be created or removed in it.
    mode_t mode = 0555;
    if (lockedDown == u"font directory") {
        locked = fontDirectory;
    } else if (lockedDown == u"font file") {
        locked = font;
        // Mode 0 takes away reading as well, so the child can find the font but not open it.
        mode = 0;
    } else {
        locked = FontLinkFolder(fontDirectory).bucketFor(font);
        ::chmod(QFile::encodeName(fontDirectory + QStringLiteral("/Quillery")).constData(), 0555);
    }
    // The lock comes last, because the setup above still had to create folders and entries.
    QVERIFY(::chmod(QFile::encodeName(locked).constData(), mode) == 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the cache and home folders are replaced; the child inherits the rest, including
    // XDG_DATA_HOME from init().
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    environment.insert(QStringLiteral("HOME"), cacheHome);
    child.setProcessEnvironment(environment);
    child.start(command.first(), command.mid(1) << fontDirectory << operation << font);
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // The whole output is compared, so a second message would fail the test as well.
    QCOMPARE(output, expected.arg(font) + u'\n');
    // The probe exits with 1 when the call returned false and with 2 on bad usage, so a mistake in
    // the arguments is not taken for a refusal.
    QCOMPARE(child.exitCode(), 1);

    ::chmod(QFile::encodeName(locked).constData(), 0755);
    ::chmod(QFile::encodeName(fontDirectory + QStringLiteral("/Quillery")).constData(), 0755);
}

void FontActivationServiceTest::batchKilledPartWayIsWithdrawnAtStart()
{
    QStringList fonts;
    for (int i = 0; i < 8; ++i)
        fonts << copyOfDejaVu(QStringLiteral("Folder/Batch %1.ttf").arg(i));
    // What Quillery shows as active: the two of a batch that finished.
    const QSet<QString> stored{fonts[0], fonts[1]};
    {
        // This service finishes normally at the end of the block, so its two fonts are complete
        // when the next batch starts.
        FontActivationService service(fontDirectory);
        for (const QString& font : stored)
            QVERIFY(service.activateFont(QUrl::fromLocalFile(font)));
    }
    // The next batch is killed after its third font.
    QProcess child;
    // mid(2) passes fonts[2] to fonts[7], so "activated 1" refers to fonts[2].
    child.start(QStringLiteral(QUILLERY_ACTIVATION_PROBE),
                QStringList{fontDirectory, QStringLiteral("batch")} + fonts.mid(2));
    QVERIFY(child.waitForStarted());
    for (int made = 1; made <= 3; ++made) {
        // Output can arrive in pieces, so this waits until a whole line is there.
        while (!child.canReadLine())
            QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine(), QByteArray("activated ") + QByteArray::number(made) + '\n');
        // After the third answer no further line is sent. The child then waits for input and
        // cannot begin fonts[5] before it is killed.
        if (made < 3)
            child.write("next\n");
    }
    // A killed process runs no destructors, so neither flush() nor the service's own clean-up
    // happens.
    child.kill();
    QVERIFY(child.waitForFinished());
    // Confirms that fonts[2], fonts[3] and fonts[4] really left entries behind; without them the
    // withdrawal below would prove nothing.
    for (int i = 2; i < 5; ++i)
        QVERIFY(QFileInfo::exists(FontLinkFolder(fontDirectory, {}).linkFor(fonts[i])));

    FontActivationService service(fontDirectory);
    StdoutCapture capture;
    // Given the fonts that should be active, this has to withdraw the three others. No flush()
    // follows, so the caches must be valid when it returns.
    service.reconcile(stored);
    const QStringList printed = capture.lines();
    QCOMPARE(printed, QStringList());
    QSet<QString> ours;
    for (const QString& file : listedFiles()) {
        // Leaves out fonts that fontconfig finds elsewhere, such as those installed on the system.
        if (file.startsWith(service.linkFolder()))
            ours.insert(file);
    }
    QCOMPARE(ours, (QSet<QString>{service.linkPathFor(QUrl::fromLocalFile(fonts[0])),
                                  service.linkPathFor(QUrl::fromLocalFile(fonts[1]))}));
    // Covers both kinds: fonts 2 to 4 had entries that must be gone, and fonts 5 to 7 were never
    // reached.
    for (int i = 2; i < 8; ++i)
        QVERIFY(!QFileInfo::exists(service.linkPathFor(QUrl::fromLocalFile(fonts[i]))));
    QCOMPARE(folderWithoutValidCache(), QString());
}

void FontActivationServiceTest::fontTruncatedDuringFlushesCannotTakeTheProcessDown()
{
    const QString victim = copyOfDejaVu(QStringLiteral("Edited/Victim.ttf"));
    // Used only to compute bucket names; nothing is created through it.
    const FontLinkFolder names(fontDirectory, {});
    // Another font in the same bucket, so that every flush scans the victim too.
    QString other;
    // Tries "Other 0.ttf", "Other 1.ttf" and so on until a name falls into the victim's bucket.
    // Only the path decides the bucket, so just the matching candidate is copied.
    for (int i = 0; other.isEmpty(); ++i) {
        const QString candidate = root->filePath(QStringLiteral("Other/Other %1.ttf").arg(i));
        if (names.bucketFor(candidate) == names.bucketFor(victim))
            other = copyOfDejaVu(QStringLiteral("Other/Other %1.ttf").arg(i));
    }
    FontActivationService service(fontDirectory);
    QVERIFY(service.activateFont(QUrl::fromLocalFile(victim)));
    service.flush();
    QFile original(victim);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Read before the editing starts, so the editor has a whole font to write again and again.
    const QByteArray bytes = original.readAll();
    original.close();

    // A font editor saving in place, over and over: cut to nothing, then written again.
    std::atomic<bool> stop = false;
    // The lambda refers to local variables, so it must have ended before this function returns.
    QFuture<void> editor = QtConcurrent::run([&] {
        while (!stop) {
            QFile file(victim);
            // Truncating keeps the same file on disk, so a hard-linked entry changes together with
            // the font.
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file.write(bytes.left(bytes.size() / 3));
                // Pushes the first third out before the rest, so that a scan can also meet a font
                // that is cut short and not just an empty one.
                file.flush();
                file.write(bytes.mid(bytes.size() / 3));
            }
        }
    });
    QStringList printed;
    for (int round = 0; round < 20; ++round) {
        // The results are ignored, because a crash of this process or an unexpected line is what
        // counts. Twenty rounds with two flushes each give the scan 40 chances to meet a
        // half-written file.
        printing(printed, [&] {
            service.deactivateFont(QUrl::fromLocalFile(other));
            service.flush();
            service.activateFont(QUrl::fromLocalFile(other));
            service.flush();
            return true;
        });
    }
    stop = true;
    // Waits for a last write still in progress, so the font is whole again for the checks below.
    editor.waitForFinished();
    // Still here. Whatever went wrong was said in one line each, about the caches.
    for (const QString& line : std::as_const(printed))
        QVERIFY2(line.startsWith(QStringLiteral("Failed to rebuild font caches: quillery-fc-rebuild ")),
                 qPrintable(line));
    if (!printed.isEmpty())
        qInfo("the cache helper crashed %d times", int(printed.size()));
    // The entry must show the font as last saved, which also proves that the failed scans did not
    // withdraw it.
    QVERIFY(shows(service.linkPathFor(QUrl::fromLocalFile(victim)), victim));
    // The next flush after the editing stopped leaves every cache valid again.
    QVERIFY(service.deactivateFont(QUrl::fromLocalFile(other)));
    printing(printed, [&] { service.flush(); return true; });
    QCOMPARE(folderWithoutValidCache(), QString());
    QVERIFY(listedFiles().contains(service.linkPathFor(QUrl::fromLocalFile(victim))));
}

void FontActivationServiceTest::sandboxedReaderSeesHardLinkedFonts()
{
    if (::geteuid() != 0)
        QSKIP("hiding folders in a private mount namespace needs root");
    // Being root is not enough inside some containers, so a harmless trial shows whether a mount
    // namespace can be made.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        QSKIP("mount namespaces are not allowed here (unshare -m failed)");
    const QString nearFont = copyOfDejaVu(QStringLiteral("Home/Near.ttf"));
    // A font on another file system can only be a symbolic link (tmpfs has no clones).
    struct stat home {}, shm {};
    ::stat(QFile::encodeName(root->path()).constData(), &home);
    // Different device numbers mean different file systems, and a hard link cannot cross from one
    // to another. The device is compared only after stat() succeeded.
    const bool haveOther = ::stat("/dev/shm", &shm) == 0 && shm.st_dev != home.st_dev;
    QTemporaryDir far(QStringLiteral("/dev/shm/quillery-test-XXXXXX"));
    const QString farFont = far.filePath(QStringLiteral("Far.ttf"));
    // Stays false when there is no second file system, and the checks about the far font are then
    // left out.
    const bool farCopied = haveOther && far.isValid() && QFile::copy(TestFonts::dejaVuSans(), farFont);

    FontActivationService service(fontDirectory);
    QVERIFY(service.activateFont(QUrl::fromLocalFile(nearFont)));
    if (farCopied)
        QVERIFY(service.activateFont(QUrl::fromLocalFile(farFont)));
    service.flush();
    const QString nearEntry = service.linkPathFor(QUrl::fromLocalFile(nearFont));
    const QString farEntry = service.linkPathFor(QUrl::fromLocalFile(farFont));
    // Without a hard link the near font would vanish with its folder, so there would be nothing to
    // show.
    if (QFileInfo(nearEntry).isSymLink())
        QSKIP("the kernel refused a hard link to the font here");

    // As a sandbox shows it: the font folder, but not the folders the fonts came from.
    const QString freshCache = root->filePath(QStringLiteral("sandbox-cache"));
    // A new, empty cache folder makes fc-list look at the entries themselves and not at results
    // gathered while the original folders were visible.
    QVERIFY(QDir().mkpath(freshCache));
    // $1 is the near font's folder, $2 the far font's folder or empty, $3 the new cache and $4 the
    // near entry. An empty tmpfs mounted over a folder hides its content inside this namespace
    // only. Exit code 97 means that mounting failed, and 98 that the near entry could not be read.
    const QString script = QStringLiteral(
        "mount -t tmpfs none \"$1\" || exit 97\n"
        "if [ -n \"$2\" ]; then mount -t tmpfs none \"$2\" || exit 97; fi\n"
        "cat \"$4\" > /dev/null || exit 98\n"
        "XDG_CACHE_HOME=\"$3\" exec fc-list --format '%{file}\\n' : file\n");
    QProcess sandbox;
    // The second "sh" becomes $0 of the script, so the arguments after it start at $1.
    sandbox.start(QStringLiteral("unshare"),
                  {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                   root->filePath(QStringLiteral("Home")), farCopied ? far.path() : QString(), freshCache, nearEntry});
    QVERIFY(sandbox.waitForFinished(60000));
    if (sandbox.exitCode() == 97)
        QSKIP("cannot mount a tmpfs inside the namespace");
    // Rules out 98, so the near entry could be read although the folder it was linked from was
    // hidden.
    QCOMPARE(sandbox.exitCode(), 0);
    const QStringList listed = QString::fromUtf8(sandbox.readAllStandardOutput()).split(u'\n');
    // The hard link leads to the file itself and not to its old path, so hiding that path does not
    // matter.
    QVERIFY(listed.contains(nearEntry));
    // The far entry is a symbolic link into a hidden folder. It dangles inside the namespace, and
    // fontconfig has no file to list.
    if (farCopied)
        QVERIFY(!listed.contains(farEntry));
    else
        qInfo("no second file system: the symbolic-link half was not checked");
}

// No window or display is needed, so the tests run with a QCoreApplication only.
QTEST_GUILESS_MAIN(FontActivationServiceTest)
#include "fontactivationservicetest.moc"
