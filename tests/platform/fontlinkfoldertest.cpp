// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkfolder.h"

#include "platform/fontentry.h"
#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Tests how FontLinkFolder enters fonts into its own folder inside a font folder, working with
// real files in temporary directories. The usual path is ensureBucket() to make the folder for an
// entry, link() to add it, stateOf() to classify it, and unlink() or check() to withdraw it. The
// tests centre on ownership: what belongs to the user has to survive these calls, while our own
// entries are renewed or removed. A second FontLinkFolder on the same paths plays the next start
// of the program, which knows just what is on disk.
bool writeFile(const QString& path, const QByteArray& content)
{
    // QFile::open() creates no folders, so the parents are made first. This lets a test put a file
    // into a bucket that ensureBucket() has not made.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A write of fewer bytes than given counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one when a comparison
    // fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A font file with the given bytes, and the bucket its entry goes into.
bool fontWithBucket(const FontLinkFolder& folder, const QString& font, const QByteArray& content)
{
    // Callers of this helper have no use for the list of changed folders. Tests that check it call
    // ensureBucket() themselves.
    QStringList changed;
    return writeFile(font, content) && folder.ensureBucket(font, &changed) == 0;
}

// Describes the entry itself, not what a symbolic link points to. The result of the call is not
// passed on: for a path that does not exist the caller gets the zeroed struct.
struct stat lstatOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Inode numbers are unique within one device only, so both are compared. Since stat() follows
// symbolic links, a link to a file counts as that file; a test that needs a hard link has to check
// isSymLink() as well. A path that cannot be resolved gives false.
bool sameFile(const QString& a, const QString& b)
{
    struct stat x {}, y {};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0
        && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// A folder on another file system than the temporary folder, where a hard link cannot
// reach; empty when there is none.
QString otherFileSystem(const QString& than)
{
    const QString shm = QStringLiteral("/dev/shm");
    // Being a separate path is not enough: the device numbers have to differ, or a hard link could
    // still be made.
    if (!QFileInfo(shm).isWritable() || lstatOf(shm).st_dev == lstatOf(than).st_dev)
        return {};
    return shm;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot named before that suffix. No test relies on files left by another.
class FontLinkFolderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkNameFitsAndKeepsTheBaseName_data();
    void linkNameFitsAndKeepsTheBaseName();
    void sameBaseNameInTwoFoldersGivesTwoLinks();
    void linkStates();
    void entryIsAHardLinkOnTheSameFileSystemAndASymbolicLinkElsewhere();
    void ownership_data();
    void ownership();
    void recordSurvivesAKillBeforeItWasSaved();
    void fileInTheWayIsNeverReplacedOrRemoved();
    void symlinkedLinkFolderIsRefused();
    void checkRemovesDanglingLinksAndTurnsTheOthersIntoHardLinks();
    void emptyBucketIsRemovedButAFullOneIsNot();
};

// The long rows are chosen by their UTF-8 length, since the limit on a file name counts bytes: 200
// two-byte characters make 400 bytes, 120 three-byte ones 360 and 80 emoji 320, each above the 255
// of NAME_MAX although the first three counts of characters are below it.
void FontLinkFolderTest::linkNameFitsAndKeepsTheBaseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedTail");

    QTest::newRow("short name kept whole") << "/fonts/Serif Bold.ttf" << "-Serif Bold.ttf";
    // The newline and the tab each become one underscore, so A, B and C stay apart.
    QTest::newRow("control characters replaced") << QStringLiteral("/fonts/A\nB\tC.otf")
                                                  << "-A_B_C.otf";
    QTest::newRow("long ASCII name keeps its extension")
        << "/fonts/" + QString(300, u'x') + ".ttf" << ".ttf";
    QTest::newRow("long two-byte name cut on a character boundary")
        << "/fonts/" + QString(200, QChar(0x00e9)) + ".otf" << ".otf";
    QTest::newRow("long three-byte name") << "/fonts/" + QString(120, QChar(0x6587)) + ".ttc"
                                          << ".ttc";
    // An emoji here takes two UTF-16 units and four UTF-8 bytes, so a cut between any two QChars
    // could leave half a pair.
    QTest::newRow("long name of emoji keeps surrogate pairs whole")
        << "/fonts/" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(80) + ".ttf" << ".ttf";
    QTest::newRow("long extension is treated as part of the name")
        << "/fonts/" + QString(300, u'y') << QString();
}

void FontLinkFolderTest::linkNameFitsAndKeepsTheBaseName()
{
    QFETCH(QString, path);
    QFETCH(QString, expectedTail);

    const QString name = FontLinkFolder::linkNameFor(path);
    const QByteArray bytes = name.toUtf8();
    // The length is measured in bytes, as the file system does, and is printed when the check
    // fails.
    QVERIFY2(bytes.size() <= NAME_MAX, qPrintable(QString::number(bytes.size())));
    QVERIFY(!name.contains(u'/'));
    // A leading dot would make the entry a hidden file.
    QVERIFY(!name.startsWith(u'.'));
    QVERIFY(name.endsWith(expectedTail));
    // The UTF-8 form decodes back to the same text: no character was cut in half.
    QCOMPARE(QString::fromUtf8(bytes), name);
    // A name cut in the middle of its bytes and then decoded would pass the comparison above,
    // because the replacement character itself survives the round trip. This check catches that.
    QVERIFY(!name.contains(QChar::ReplacementCharacter));
    // Only shortened when it had to be.
    if (path.toUtf8().size() > NAME_MAX + 16)
        QVERIFY(bytes.size() > NAME_MAX - 4);
}

// The two fonts differ in their folder alone, so the part before the base name has to depend on
// the whole path; otherwise the second font would land on the entry of the first. The last
// comparison gives the folder with a trailing slash, which must not alter the location.
void FontLinkFolderTest::sameBaseNameInTwoFoldersGivesTwoLinks()
{
    const FontLinkFolder folder(QStringLiteral("/tmp/fonts"));
    const QString a = folder.linkFor(QStringLiteral("/one/Serif.ttf"));
    const QString b = folder.linkFor(QStringLiteral("/two/Serif.ttf"));
    QVERIFY(a != b);
    QVERIFY(a.startsWith(QStringLiteral("/tmp/fonts/Quillery/")));
    QVERIFY(a.endsWith(QStringLiteral("-Serif.ttf")));
    // Stable across calls and instances: the location is derived, never stored.
    QCOMPARE(FontLinkFolder(QStringLiteral("/tmp/fonts/")).linkFor(QStringLiteral("/one/Serif.ttf")), a);
}

// Takes one font through absent, ours, not ours, ours again and absent. The state is read back
// from disk after each change, so a wrong answer shows at the step that caused it.
void FontLinkFolderTest::linkStates()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), dir.filePath(QStringLiteral("record.json")));
    const QString font = dir.filePath(QStringLiteral("Serif.ttf"));
    QVERIFY(writeFile(font, "font bytes"));
    // Starts at a value other than 0, so that the check below proves stateOf() sets it.
    int error = -1;

    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::absent);
    QCOMPARE(error, 0);

    QStringList changed;
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    // Making the bucket reports the font folder and the root inside it, in that order. The later
    // call for the same font finds everything in place and reports nothing.
    QCOMPARE(changed, QStringList({folder.userFontDirectory(), folder.root()}));
    QCOMPARE(folder.link(font), 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);

    // A symbolic link at this name that we did not make is the user's, and stays.
    const QByteArray entry = QFile::encodeName(folder.linkFor(font));
    // The name has to be free first, because symlink() fails on an existing one.
    QVERIFY(::unlink(entry.constData()) == 0);
    QVERIFY(::symlink("/elsewhere.ttf", entry.constData()) == 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notOurs);
    // Both calls refuse with EEXIST instead of replacing or deleting, and the target read
    // afterwards shows that the link was left untouched.
    QCOMPARE(folder.link(font), EEXIST);
    QCOMPARE(folder.unlink(font), EEXIST);
    QCOMPARE(QFile::symLinkTarget(folder.linkFor(font)), QStringLiteral("/elsewhere.ttf"));
    // Once the foreign link is gone the name is free again, and the same instance can link the
    // font without being reset.
    QVERIFY(::unlink(entry.constData()) == 0);
    QCOMPARE(folder.link(font), 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);
    QCOMPARE(readFile(folder.linkFor(font)), QByteArray("font bytes"));

    changed.clear();
    QCOMPARE(folder.ensureBucket(font, &changed), 0);
    QVERIFY(changed.isEmpty());
    QCOMPARE(folder.unlink(font), 0);
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::absent);
    // Withdrawing an entry that is already absent succeeds, so a caller can repeat the call. The
    // font itself outlives the removal even when the entry was a hard link to it.
    QCOMPARE(folder.unlink(font), 0);
    QVERIFY(QFileInfo::exists(font));
}

// Checks which kind of entry link() settles for, near the font folder and across file systems. The
// closing count includes hidden and system entries, so that a temporary file or a dangling link
// would show. It expects one entry, or two when both fonts happen to share a bucket.
void FontLinkFolderTest::entryIsAHardLinkOnTheSameFileSystemAndASymbolicLinkElsewhere()
{
    QTemporaryDir dir;
    FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), dir.filePath(QStringLiteral("record.json")));
    const QString near = dir.filePath(QStringLiteral("Near.ttf"));
    QVERIFY(fontWithBucket(folder, near, "near"));
    // Starts as another kind than the preferred one, so hardLink can only have come from link().
    FontLinkFolder::Kind made = FontLinkFolder::Kind::clone;
    QCOMPARE(folder.link(near, &made), 0);
    if (made == FontLinkFolder::Kind::hardLink) {
        QVERIFY(sameFile(near, folder.linkFor(near)));
        // The user's file never gets our mark through the shared inode.
        QVERIFY(FontEntry::sourceMark(QFile::encodeName(near)).isEmpty());
    } else {
        // A refusal depends on the machine, so it is logged and does not fail the test.
        qInfo("the kernel refused a hard link here (protected_hardlinks); fell back to %s",
              made == FontLinkFolder::Kind::clone ? "a clone" : "a symbolic link");
    }

    const QString other = otherFileSystem(dir.path());
    if (other.isEmpty())
        QSKIP("no second file system (/dev/shm) to link across");
    QTemporaryDir far(other + QStringLiteral("/quillery-test-XXXXXX"));
    const QString farFont = far.filePath(QStringLiteral("Far.ttf"));
    QVERIFY(fontWithBucket(folder, farFont, "far"));
    // Hard links cannot cross file systems, which leaves link() with the later choices.
    QCOMPARE(folder.link(farFont, &made), 0);
    // tmpfs shares no data between files, so the last resort it is.
    QCOMPARE(made, FontLinkFolder::Kind::symbolicLink);
    QCOMPARE(QFile::symLinkTarget(folder.linkFor(farFont)), farFont);
    // The start-up check leaves it as it is, rather than trying again at every start.
    QVERIFY(folder.check().isEmpty());
    // Nothing is left behind by the kinds that failed.
    QCOMPARE(QDir(folder.bucketFor(farFont)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             1 + (folder.bucketFor(farFont) == folder.bucketFor(near) ? 1 : 0));
}

// The situation strings are matched in ownership(), partly by their beginning and end, so their
// wording matters. A new one that starts with "lost record" also has its record deleted, and one
// that starts with "user" and ends in "at our name" takes the branch for foreign links.
void FontLinkFolderTest::ownership_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("entryRemains");        // after deactivation and the start-up check
    QTest::addColumn<QByteArray>("entryContent");  // what the entry shows afterwards, when it remains
    QTest::newRow("a user's own file at our name") << "own file" << true << QByteArray("user's");
    // Here the program makes the entry and the user's link is at another name, so ours goes and
    // the user's stays.
    QTest::newRow("a user's hard link to the font elsewhere in the font folder") << "user hard link" << false << QByteArray();
    QTest::newRow("a clone whose font changed") << "changed clone" << true << QByteArray("edited");
    QTest::newRow("a replaced font (new inode)") << "replaced" << true << QByteArray("replacement");
    QTest::newRow("a deleted font") << "deleted" << false << QByteArray();
    QTest::newRow("a hard link of ours whose record was lost") << "lost record" << false << QByteArray();
    QTest::newRow("a hard link of ours whose record cannot be read") << "unreadable record" << false << QByteArray();
    QTest::newRow("a lost record, the font not in the stored list") << "lost record, not listed" << true << QByteArray("original");
    QTest::newRow("a user's own hard link at our name") << "user hard link at our name" << true << QByteArray("original");
    QTest::newRow("a user's own symbolic link at our name") << "user symbolic link at our name" << true << QByteArray("original");
}

// Works in three steps. The first brings the disk into the situation, the second opens a new
// folder object on it and acts as the situation requires, and the third compares the entry with
// what the row expects. A situation added to the table needs a branch in the second step, or
// nothing happens to its entry.
void FontLinkFolderTest::ownership()
{
    QFETCH(QString, situation);
    QFETCH(bool, entryRemains);
    QFETCH(QByteArray, entryContent);
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.json"));
    const QString fonts = dir.filePath(QStringLiteral("fonts"));
    const QString font = dir.filePath(QStringLiteral("Library/Sans.ttf"));
    QVERIFY(writeFile(font, "original"));
    // This instance serves just to work out where the entry belongs; nothing is created yet.
    const QString entry = FontLinkFolder(fonts, {}).linkFor(font);
    const QString userLink = fonts + QStringLiteral("/Mine.ttf");

    // For example, "user hard link" begins with "user" but lacks the ending, so it is false and
    // the program makes the entry itself.
    const bool usersLink = situation.startsWith(u"user") && situation.endsWith(u"at our name");
    if (situation == u"own file") {
        QVERIFY(writeFile(entry, "user's"));
    } else if (usersLink) {
        // Another font active, so that the record exists and is whole.
        FontLinkFolder folder(fonts, record);
        const QString other = dir.filePath(QStringLiteral("Library/Other.ttf"));
        QVERIFY(fontWithBucket(folder, other, "other"));
        QCOMPARE(folder.link(other), 0);
        QVERIFY(folder.saveRecord(true).isEmpty());
        QStringList changed;
        // The raw link calls below create no folders, so the bucket has to exist before them.
        QCOMPARE(folder.ensureBucket(font, &changed), 0);
        if (situation == u"user hard link at our name")
            QVERIFY(::link(QFile::encodeName(font).constData(), QFile::encodeName(entry).constData()) == 0);
        else
            QVERIFY(QFile::link(font, entry));
    } else if (situation == u"changed clone") {
        // What a reflink clone of ours is on disk: a file of its own with our mark, and
        // the font as it was then in the record.
        QVERIFY(writeFile(entry, "original"));
        // The mark holds the path of the font as encoded bytes, with its length given and no
        // terminating zero.
        const QByteArray source = QFile::encodeName(font);
        if (::setxattr(QFile::encodeName(entry).constData(), FontEntry::sourceAttribute, source.constData(),
                       size_t(source.size()), 0) != 0)
            QSKIP("no user extended attributes in the temporary folder");
        // Taken before the font is edited, so that the record describes the bytes the clone was
        // made from.
        const struct stat st = lstatOf(font);
        FontLinkRecord noted(record);
        // The record names an entry relative to the root: "/Quillery/" has 10 characters, so
        // cutting the font folder and those leaves the bucket and the link name. The time is in
        // nanoseconds, so 3 seconds and 5 nanoseconds give 3000000005.
        noted.note(entry.mid(fonts.size() + 10),
                   {font, FontLinkRecord::Kind::clone, st.st_dev, st.st_ino, qint64(st.st_size),
                    qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        QVERIFY(noted.save());
    } else {
        // Lives only in this branch. What it knew has to reach the next instance through the disk.
        FontLinkFolder folder(fonts, record);
        QStringList changed;
        QCOMPARE(folder.ensureBucket(font, &changed), 0);
        FontLinkFolder::Kind made {};
        QCOMPARE(folder.link(font, &made), 0);
        if (made != FontLinkFolder::Kind::hardLink)
            QSKIP("the kernel refuses hard links here");
        QVERIFY(folder.saveRecord(true).isEmpty());
    }
    // Covers both the listed and the unlisted case.
    if (situation.startsWith(u"lost record"))
        QVERIFY(QFile::remove(record));
    // The JSON breaks off in the middle, so the file exists but cannot be parsed.
    if (situation == u"unreadable record")
        QVERIFY(writeFile(record, "[{\"entry\""));

    // Begins before the folder object is made, so that a message printed while the record is
    // loaded is caught too.
    StdoutCapture capture;
    FontLinkFolder folder(fonts, record);
    int error = 0;
    if (usersLink) {
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notOurs);
        QCOMPARE(folder.link(font), EEXIST);
        QCOMPARE(folder.unlink(font), EEXIST);
        // Neither a start that withdraws everything else nor one that lists the font
        // takes it.
        const QSet<QString> nothing;
        // An empty set says that no font is listed, so our entries are to be withdrawn. Calling
        // check() without a set says that the list is not known.
        folder.check(&nothing);
        const QSet<QString> listed{font};
        folder.check(&listed);
        QCOMPARE(capture.lines(), QStringList());
    } else if (situation == u"own file") {
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notOurs);
        QCOMPARE(folder.link(font), EEXIST);
        QCOMPARE(folder.unlink(font), EEXIST);
        // Not even a start that withdraws everything touches it.
        const QSet<QString> nothing;
        QVERIFY(folder.check(&nothing).isEmpty());
    } else if (situation == u"user hard link") {
        // All three names now share one inode, so the inode cannot tell the user's link from ours;
        // the place has to.
        QVERIFY(::link(QFile::encodeName(font).constData(), QFile::encodeName(userLink).constData()) == 0);
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);
        QCOMPARE(folder.unlink(font), 0);
        QCOMPARE(readFile(userLink), QByteArray("original"));
    } else if (situation == u"changed clone") {
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);
        QTest::qSleep(5); // a different modification time even on coarse clocks
        QVERIFY(writeFile(font, "edited"));
        // The font is rewritten in place and keeps its inode. What differs from the record is the
        // size, 8 bytes then and 6 now, and the modification time.
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::stale);
        QCOMPARE(folder.check(), QStringList{folder.bucketFor(font)});
    } else if (situation == u"replaced") {
        QVERIFY(writeFile(font + QStringLiteral(".new"), "replacement"));
        // The rename puts a new inode at the font's path while the entry still holds the old one.
        // That makes it stale, and check() has to link it anew.
        QVERIFY(::rename(QFile::encodeName(font + QStringLiteral(".new")).constData(),
                         QFile::encodeName(font).constData()) == 0);
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::stale);
        QCOMPARE(folder.check(), QStringList{folder.bucketFor(font)});
        QVERIFY(sameFile(font, entry));
    } else if (situation == u"lost record" || situation == u"unreadable record") {
        // Nothing proves it ours until the stored list names its font: then it is at
        // that font's place and still its inode, and removing it loses nothing.
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notOurs);
        const QSet<QString> listed{font};
        QVERIFY(folder.check(&listed).isEmpty());
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);
        QCOMPARE(folder.unlink(font), 0);
        QCOMPARE(readFile(font), QByteArray("original"));
        // An unreadable record is worth one message, while a missing one passes in silence.
        QCOMPARE(capture.lines().size(), situation == u"unreadable record" ? 1 : 0);
    } else if (situation == u"lost record, not listed") {
        const QSet<QString> nothing;
        // No bucket is reported because nothing was changed: an entry that cannot be attributed is
        // kept, even though its font is not listed.
        QVERIFY(folder.check(&nothing).isEmpty());
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notOurs);
        QCOMPARE(folder.unlink(font), EEXIST);
        QCOMPARE(capture.lines(),
                 QStringList{QStringLiteral("Could not tell which font entries are Quillery's own: 1 in %1 was left as it is")
                                 .arg(folder.root())});
    } else if (situation == u"deleted") {
        QVERIFY(QFile::remove(font));
        // The font's bytes live on through the hard link until the check.
        QCOMPARE(readFile(entry), QByteArray("original"));
        QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::stale);
        // The bucket is reported since an entry left it, and the record must forget the entry
        // along with it.
        QCOMPARE(folder.check(), QStringList{folder.bucketFor(font)});
        QVERIFY(folder.record().entries().isEmpty());
    }
    QCOMPARE(error, 0);
    QCOMPARE(QFileInfo::exists(entry), entryRemains);
    if (entryRemains) {
        QCOMPARE(readFile(entry), entryContent);
        // In the situations left out here the surviving entry is not ours, as their branches have
        // checked.
        if (situation != u"own file" && !usersLink && situation != u"lost record, not listed")
            QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::ours);
    }
    // One check has to settle everything. A bucket reported here would mean that each start
    // changes the folder again.
    QVERIFY(folder.check().isEmpty());
}

// Shows that link() leaves a trace on disk before saveRecord() is called. The first instance goes
// away unsaved and the second still knows the entry as its own.
void FontLinkFolderTest::recordSurvivesAKillBeforeItWasSaved()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("data/record.json"));
    const QString font = dir.filePath(QStringLiteral("Sans.ttf"));
    QString entry;
    {
        // Never saved, as when the process is killed in the middle of a batch.
        FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), record);
        QVERIFY(fontWithBucket(folder, font, "font"));
        QCOMPARE(folder.link(font), 0);
        entry = folder.linkFor(font);
    }
    QVERIFY(!QFileInfo::exists(record));
    FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), record);
    const QSet<QString> nothing;
    // Without that trace the entry would be left alone, as in the unlisted lost record situation.
    // Its removal shows that the second instance recognised it.
    QCOMPARE(folder.check(&nothing), QStringList{folder.bucketFor(font)});
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(QFileInfo::exists(font));
    QVERIFY(folder.saveRecord(true).isEmpty());
    QVERIFY(QFileInfo::exists(record));
    // The saved record takes over from the journal, which must not remain beside it.
    QVERIFY(!QFileInfo::exists(record + QStringLiteral(".journal")));
}

// The bucket is made by us but the file at the entry's name is not. Each call that could replace
// or delete it is tried, including the removal of the bucket, and the content is compared at the
// end.
void FontLinkFolderTest::fileInTheWayIsNeverReplacedOrRemoved()
{
    QTemporaryDir dir;
    FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), dir.filePath(QStringLiteral("record.json")));
    const QString font = dir.filePath(QStringLiteral("Serif.ttf"));
    QVERIFY(fontWithBucket(folder, font, "font"));
    QVERIFY(writeFile(folder.linkFor(font), "user data"));

    int error = 0;
    QCOMPARE(folder.stateOf(font, &error), FontLinkFolder::LinkState::notOurs);
    QCOMPARE(folder.link(font), EEXIST);
    QCOMPARE(folder.unlink(font), EEXIST);
    QVERIFY(folder.check().isEmpty());
    QVERIFY(!folder.removeIfEmpty(folder.bucketFor(font)));
    QCOMPARE(readFile(folder.linkFor(font)), QByteArray("user data"));
}

// The target is a real, writable folder, so following the link would work and put buckets into a
// place the user chose for something else. The refusal is ENOTDIR, and the target has to stay
// empty.
void FontLinkFolderTest::symlinkedLinkFolderIsRefused()
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("fonts"))));
    QVERIFY(QFile::link(elsewhere, dir.filePath(QStringLiteral("fonts/Quillery"))));

    const FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), {});
    QStringList changed;
    QCOMPARE(folder.ensureBucket(dir.filePath(QStringLiteral("Serif.ttf")), &changed), ENOTDIR);
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(folder.buckets().isEmpty());
}

// Both entries start as symbolic links. Gone.ttf is never written, so its link dangles and has to
// go, while the link to Kept.ttf has to become a hard link.
void FontLinkFolderTest::checkRemovesDanglingLinksAndTurnsTheOthersIntoHardLinks()
{
    QTemporaryDir dir;
    const QString fonts = dir.filePath(QStringLiteral("fonts"));
    const QString kept = dir.filePath(QStringLiteral("Kept.ttf"));
    const QString gone = dir.filePath(QStringLiteral("Gone.ttf"));
    for (const QString& font : {kept, gone}) {
        const FontLinkFolder earlier(fonts, {});
        QStringList changed;
        QCOMPARE(earlier.ensureBucket(font, &changed), 0);
        // Symbolic links as an earlier version made them, with no record.
        QVERIFY(QFile::link(font, earlier.linkFor(font)));
    }
    QVERIFY(writeFile(kept, "font"));

    FontLinkFolder folder(fonts, {});
    // Without the stored list nothing can be told apart yet.
    StdoutCapture capture;
    QVERIFY(folder.check().isEmpty());
    const QSet<QString> stored{kept, gone};
    QStringList changed = folder.check(&stored);
    QCOMPARE(capture.lines(), QStringList());
    changed.sort();
    // The two fonts may fall into the same bucket, which check() names once. Both lists are sorted
    // because the order is not part of the rule.
    QStringList expected{folder.bucketFor(gone), folder.bucketFor(kept)};
    expected.sort();
    expected.removeDuplicates();
    QCOMPARE(changed, expected);
    // Asks for the link itself, since exists() follows it and would be false for a dangling link
    // that is still there.
    QVERIFY(!QFileInfo(folder.linkFor(gone)).isSymLink());
    QVERIFY(QFileInfo::exists(kept));
    // Sandboxed readers can open it now.
    QVERIFY(sameFile(folder.linkFor(kept), kept));
    // Needed besides sameFile(), which is true for a symbolic link as well.
    QVERIFY(!QFileInfo(folder.linkFor(kept)).isSymLink());
    int error = 0;
    QCOMPARE(folder.stateOf(kept, &error), FontLinkFolder::LinkState::ours);
    QVERIFY(folder.check().isEmpty());
}

// The return value of removeIfEmpty() tells whether the bucket went: false while the entry is in
// it, true after unlink(). The list of buckets has to agree each time.
void FontLinkFolderTest::emptyBucketIsRemovedButAFullOneIsNot()
{
    QTemporaryDir dir;
    FontLinkFolder folder(dir.filePath(QStringLiteral("fonts")), {});
    const QString font = dir.filePath(QStringLiteral("Serif.ttf"));
    QVERIFY(fontWithBucket(folder, font, "font"));
    QCOMPARE(folder.link(font), 0);
    QVERIFY(!folder.removeIfEmpty(folder.bucketFor(font)));
    QCOMPARE(folder.buckets(), QStringList{folder.bucketFor(font)});
    QCOMPARE(folder.unlink(font), 0);
    QVERIFY(folder.removeIfEmpty(folder.bucketFor(font)));
    QVERIFY(folder.buckets().isEmpty());
}

QTEST_GUILESS_MAIN(FontLinkFolderTest)
#include "fontlinkfoldertest.moc"
