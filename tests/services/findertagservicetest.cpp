// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/findertagservice.h"

#include "platform/tagstore.h"
#include "platform/xattrtagstore.h"
#include "stdoutcapture.h"
#include "userattributes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Runs FinderTagService over real extended attributes and over an in-memory store, and compares
// the stored tags, the cached tags and the printed failure lines. Tests about what ends up on disk
// use XattrTagStore and check the attribute through setRaw() and raw(), which bypass the service.
// Tests about caching and refused calls use FakeTagStore, whose contents and errors can be changed
// behind the service's back. init() gives each run a fresh folder, so no tag carries over from one
// test to the next.
const char attribute[] = "user.xdg.tags";

void setRaw(const QString& path, const QByteArray& value)
{
    // Flags of 0 create the attribute or replace it, so a second call in one test overwrites the
    // first, as another program would. The size leaves out the terminating null, which would
    // otherwise become part of the last tag.
    QCOMPARE(::setxattr(QFile::encodeName(path).constData(), attribute, value.constData(),
                        size_t(value.size()), 0),
             0);
}

// The attribute as stored, or "<none>" when the item has none.
QByteArray raw(const QString& path)
{
    // A value longer than 4096 bytes makes getxattr fail with ERANGE, which comes back as
    // "<error>" and not as a shortened list.
    char buffer[4096];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), attribute, buffer, sizeof buffer);
    // ENODATA means the item is there but has no such attribute. Other errors get their own
    // marker, so that a missing file cannot pass for an untagged one.
    if (n < 0)
        return errno == ENODATA ? QByteArray("<none>") : QByteArray("<error>");
    // The kernel adds no terminating null, so the length must come from n.
    return QByteArray(buffer, n);
}

// A store that keeps tags in memory, counts reads and can be told to fail.
class FakeTagStore final : public TagStore
{
public:
    bool readTags(const QString& path, QStringList* tags, QString* error) override
    {
        // Counted before the error check, so a refused read counts as well.
        ++reads;
        if (!readError.isEmpty()) {
            *error = readError;
            return false;
        }
        *tags = items.value(path);
        // A path that was never inserted reads as an empty list and still succeeds, like an
        // untagged item.
        return true;
    }
    bool writeTags(const QString& path, const QStringList& tags, QString* error) override
    {
        // Refused attempts count too, so a count of 0 proves that the service did not even try to
        // write.
        ++writes;
        if (!writeError.isEmpty()) {
            *error = writeError;
            return false;
        }
        // Reached only when no error is set, so a refused write leaves the earlier tags in place.
        items.insert(path, tags);
        return true;
    }

    // Tests also edit this map directly, to play a program that changes tags without the service
    // knowing.
    QHash<QString, QStringList> items;
    // An empty text means that the operation succeeds; any other text makes it fail with that
    // message.
    QString readError;
    QString writeError;
    int reads = 0;
    int writes = 0;
};

// Gives FakeTagStore the system's own error text, so that the expected lines read as they would
// with a real failure.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class FinderTagServiceTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row.
    void settingAStatusKeepsTheUsersTags_data();
    void settingAStatusKeepsTheUsersTags();
    void tagsWrittenByAnotherProgramAreReadInOrder();
    void secondReadComesFromTheCacheUntilCleared();
    void tagAddedElsewhereAfterCachingSurvivesSettingAStatus();
    void unreadableItemGivesAnEmptyCachedList();
    void failedWriteLeavesTheCacheAlone();
    void failedReadWritesNothing();
    void realFileSystemWithoutUserAttributes();
    void pathWithALineBreakGivesOneLine();

private:
    // Assigning a new directory in init() destroys the previous one and removes its files.
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
};

// Qt Test calls this before every test function and again before every data row, so each row
// starts with an untagged folder. A failed check here keeps the test itself from running.
void FinderTagServiceTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    folder = dir->filePath(QStringLiteral("Fonts"));
    QVERIFY(QDir().mkdir(folder));
}

void FinderTagServiceTest::settingAStatusKeepsTheUsersTags_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<LicenseStatus>("status");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("user tags keep their order, licence tag goes last")
        << QByteArray("A,Trial,B") << LicenseStatus::openSource << QByteArray("A,B,Open Source");
    // All seven licence tags stand between user tags here, so one missing from the service's list
    // would show up in the result.
    QTest::newRow("none removes every licence tag and only those")
        << QByteArray("X,Licensed,Non-Commercial,Y,Unlicensed,Partially Licensed,Public Domain,"
                      "Open Source,Trial,Z")
        << LicenseStatus::none << QByteArray("X,Y,Z");
    QTest::newRow("none on an untagged item leaves it untagged")
        << QByteArray() << LicenseStatus::none << QByteArray("<none>");
    QTest::newRow("none leaving no tags removes the attribute")
        << QByteArray("Trial") << LicenseStatus::none << QByteArray("<none>");
    QTest::newRow("non-commercial appends both, in order")
        << QByteArray("Work") << LicenseStatus::licensedNonCommercial
        << QByteArray("Work,Licensed,Non-Commercial");
    // The old pair is taken out around "Work" and appended again, so
    // "Licensed,Work,Non-Commercial" becomes "Work,Licensed,Non-Commercial" and not a list of
    // five.
    QTest::newRow("repeating non-commercial does not duplicate")
        << QByteArray("Licensed,Work,Non-Commercial") << LicenseStatus::licensedNonCommercial
        << QByteArray("Work,Licensed,Non-Commercial");
    QTest::newRow("duplicate licence tags all go")
        << QByteArray("Trial,A,Trial") << LicenseStatus::licensed << QByteArray("A,Licensed");
    // These differ from licence tags by letter case, a trailing space and a hyphen. They must
    // survive untrimmed, and the real "Trial" is still appended after "Trial ".
    QTest::newRow("similar user tags are not licence tags")
        << QByteArray("licensed,Trial ,Open-Source") << LicenseStatus::trial
        << QByteArray("licensed,Trial ,Open-Source,Trial");
}

void FinderTagServiceTest::settingAStatusKeepsTheUsersTags()
{
    if (!supportsUserAttributes(folder))
        QSKIP("the temporary folder's file system does not keep user extended attributes");
    QFETCH(QByteArray, before);
    QFETCH(LicenseStatus, status);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        setRaw(folder, before);

    FinderTagService service(std::make_shared<XattrTagStore>());
    const QUrl url = QUrl::fromLocalFile(folder);
    StdoutCapture capture;
    service.setLicenseStatus(status, url);
    QVERIFY(capture.lines().isEmpty());
    QCOMPARE(raw(folder), after);
    const QStringList expected = after == "<none>" ? QStringList{} : QString::fromUtf8(after).split(u',');
    QCOMPARE(service.tags(url), expected);
    // Reading the tags back must give the status that was set, also where user tags resemble
    // licence tags.
    QCOMPARE(LicenseStatuses::from(service.tags(url)), status);

    // Doing it again changes nothing.
    service.setLicenseStatus(status, url);
    QCOMPARE(raw(folder), after);
}

void FinderTagServiceTest::tagsWrittenByAnotherProgramAreReadInOrder()
{
    if (!supportsUserAttributes(folder))
        QSKIP("the temporary folder's file system does not keep user extended attributes");
    // A user tag stands between the two licence tags, so recognising the non-commercial status
    // must not depend on their being neighbours.
    setRaw(folder, "Zeta,Licensed,Alpha,Non-Commercial");
    FinderTagService service(std::make_shared<XattrTagStore>());
    // A trailing slash names the same folder.
    const QStringList tags = service.tags(QUrl::fromLocalFile(folder + u'/'));
    QCOMPARE(tags, QStringList({"Zeta", "Licensed", "Alpha", "Non-Commercial"}));
    QCOMPARE(LicenseStatuses::from(tags), LicenseStatus::licensedNonCommercial);
}

void FinderTagServiceTest::secondReadComesFromTheCacheUntilCleared()
{
    auto store = std::make_shared<FakeTagStore>();
    store->items.insert(folder, {"A"});
    FinderTagService service(store);
    const QUrl url = QUrl::fromLocalFile(folder);

    QCOMPARE(service.tags(url), QStringList{"A"});
    // The store now says "B", but the service must still answer "A" without a second read.
    store->items.insert(folder, {"B"});
    QCOMPARE(service.tags(url), QStringList{"A"});
    QCOMPARE(store->reads, 1);

    service.clearCache();
    QCOMPARE(service.tags(url), QStringList{"B"});
    QCOMPARE(store->reads, 2);

    // An empty list is cached like any other.
    const QUrl untagged = QUrl::fromLocalFile(dir->filePath(QStringLiteral("Other")));
    // "Other" is not in the store and reads as an empty list. Two calls may raise the count only
    // from 2 to 3; a cache that took an empty list for a missing entry would reach 4.
    QVERIFY(service.tags(untagged).isEmpty());
    QVERIFY(service.tags(untagged).isEmpty());
    QCOMPARE(store->reads, 3);
}

void FinderTagServiceTest::tagAddedElsewhereAfterCachingSurvivesSettingAStatus()
{
    if (!supportsUserAttributes(folder))
        QSKIP("the temporary folder's file system does not keep user extended attributes");
    setRaw(folder, "A");
    FinderTagService service(std::make_shared<XattrTagStore>());
    const QUrl url = QUrl::fromLocalFile(folder);
    QCOMPARE(service.tags(url), QStringList{"A"});

    // A file manager adds a tag while the list is cached.
    setRaw(folder, "A,Client X");
    QCOMPARE(service.tags(url), QStringList{"A"});

    // The new list must be built from a fresh read. Built from the cached "A" it would be
    // "A,Trial", and "Client X" would be lost from the folder.
    service.setLicenseStatus(LicenseStatus::trial, url);
    QCOMPARE(raw(folder), QByteArray("A,Client X,Trial"));
    // The cache must take over the list that was written, including the tag it had not seen
    // before.
    QCOMPARE(service.tags(url), QStringList({"A", "Client X", "Trial"}));
}

void FinderTagServiceTest::unreadableItemGivesAnEmptyCachedList()
{
    FinderTagService service(std::make_shared<XattrTagStore>());
    // Nothing is created at this path, so reading gives an empty list without complaint, while
    // setting a status reports the failure.
    const QString missing = dir->filePath(QStringLiteral("missing"));
    const QUrl url = QUrl::fromLocalFile(missing);
    QVERIFY(service.tags(url).isEmpty());

    StdoutCapture capture;
    service.setLicenseStatus(LicenseStatus::licensed, url);
    QCOMPARE(capture.lines(), QStringList{"Failed to set file tags for " + missing
                                          + ": No such file or directory"});
}

void FinderTagServiceTest::failedWriteLeavesTheCacheAlone()
{
    auto store = std::make_shared<FakeTagStore>();
    store->items.insert(folder, {"A", "Trial"});
    FinderTagService service(store);
    const QUrl url = QUrl::fromLocalFile(folder);
    QCOMPARE(service.tags(url), QStringList({"A", "Trial"}));

    // Set only after the first read, so the service already holds a cached list when the write is
    // refused.
    store->writeError = systemText(ENOTSUP);
    StdoutCapture capture;
    service.setLicenseStatus(LicenseStatus::openSource, url);
    QCOMPARE(capture.lines(), QStringList{"Failed to set file tags for " + folder
                                          + ": Operation not supported"});
    // The cache must not run ahead of the store: "A, Open Source" here would show a status that
    // was never saved.
    QCOMPARE(service.tags(url), QStringList({"A", "Trial"}));
    QCOMPARE(store->items.value(folder), QStringList({"A", "Trial"}));

    // A path that was never read stays uncached after a failure, too.
    const QString other = dir->filePath(QStringLiteral("Other"));
    service.setLicenseStatus(LicenseStatus::trial, QUrl::fromLocalFile(other));
    // The capture keeps the earlier line, so 2 means that this second failure printed exactly one
    // more.
    QCOMPARE(capture.lines().size(), 2);
    store->items.insert(other, {"Seen"});
    // The store changed after the failed write, so "Seen" can only come from a new read. A list
    // cached during the failure would hide it.
    QCOMPARE(service.tags(QUrl::fromLocalFile(other)), QStringList{"Seen"});
}

void FinderTagServiceTest::pathWithALineBreakGivesOneLine()
{
    // A file manager lets a user put a line break in a folder name; the failure must
    // still be one line, or a reader of the output sees two failures.
    FinderTagService service(std::make_shared<XattrTagStore>());
    // The carriage return at the end counts as a line break too. The expected text therefore has
    // "two lines ", with its trailing space, before the colon.
    const QString missing = dir->filePath(QStringLiteral("two\nlines\r"));
    StdoutCapture capture;
    service.setLicenseStatus(LicenseStatus::licensed, QUrl::fromLocalFile(missing));
    QString folded = missing;
    folded.replace(u'\n', u' ').replace(u'\r', u' ');
    QCOMPARE(capture.lines(), QStringList{"Failed to set file tags for " + folded + ": No such file or directory"});
}

void FinderTagServiceTest::failedReadWritesNothing()
{
    // Writing without knowing the current tags would replace tags we could not see.
    auto store = std::make_shared<FakeTagStore>();
    // Only the read is told to fail; a write would succeed and be counted.
    store->readError = systemText(EACCES);
    FinderTagService service(store);
    StdoutCapture capture;
    service.setLicenseStatus(LicenseStatus::licensed, QUrl::fromLocalFile(folder));
    QCOMPARE(capture.lines(), QStringList{"Failed to set file tags for " + folder
                                          + ": Permission denied"});
    QCOMPARE(store->writes, 0);
}

void FinderTagServiceTest::realFileSystemWithoutUserAttributes()
{
    // A ramfs keeps no user attributes at all.
    if (::geteuid() != 0)
        QSKIP("mounting a ramfs needs root");
    QString mountPoint = dir->filePath(QStringLiteral("ramfs"));
    QVERIFY(QDir().mkdir(mountPoint));
    // execute() also returns a nonzero value when the program cannot be started, so a system
    // without mount skips as well.
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "ramfs", "none", mountPoint}) != 0)
        QSKIP("could not mount a ramfs here");
    const QString path = mountPoint + QStringLiteral("/Fonts");
    QVERIFY(QDir().mkdir(path));
    // A skip or a failed check returns from the function early, so unmounting is tied to leaving
    // the scope. The temporary directory is a member and outlives it, so the mount is gone before
    // the directory is removed.
    const auto unmount = qScopeGuard([&mountPoint] {
        if (!mountPoint.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {mountPoint});
    });
    const QByteArray name = QFile::encodeName(path);
    // Asks the kernel directly first, so that a file system which accepts the attribute leads to a
    // skip and not to a false failure. The 5 is the length of "Trial" without its null.
    if (::setxattr(name.constData(), attribute, "Trial", 5, 0) == 0 || errno != ENOTSUP)
        QSKIP("this file system does not refuse user attributes as expected");

    FinderTagService service(std::make_shared<XattrTagStore>());
    const QUrl url = QUrl::fromLocalFile(path);
    const QStringList before = service.tags(url);
    QVERIFY(before.isEmpty());
    StdoutCapture capture;
    service.setLicenseStatus(LicenseStatus::licensed, url);
    QCOMPARE(capture.lines(), QStringList{"Failed to set file tags for " + path
                                          + ": Operation not supported"});
    QCOMPARE(service.tags(url), before);
}

// Provides a main() with a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FinderTagServiceTest)
#include "findertagservicetest.moc"
