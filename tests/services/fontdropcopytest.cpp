// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontdropcopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the missing parent folders first, so a test can name a nested path straight away. An
// existing file is overwritten, and a short write counts as failure.
bool write(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives the same empty array as an empty one. The tests therefore
// compare with bytes that are not empty, which also proves that the file exists.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of the folder, hidden ones too: a temporary copy left behind would show.
QStringList entries(const QString& folder)
{
    // Sorted by name with capitals before small letters, so expected lists must be written in that
    // order: Serif.ttf, Sub, notes.txt. Leaving out the dot entries makes an empty folder give an
    // empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// While one lives, no file of this process can grow past limit bytes: a write past it
// fails as on a full disk.
class FileSizeLimit
{
public:
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it lets the
    // write fail with an error that the copying code can report. The signal stays ignored after
    // the object is gone.
    explicit FileSizeLimit(rlim_t limit)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Only the soft limit is lowered. The hard limit is carried over from the previous values,
        // because an unprivileged process could not raise it again in the destructor.
        rlimit lowered = previous;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous); }
    // A copy would put the old limit back when it is destroyed, while the first object still
    // counts on the lowered one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
};

// Gives 0 when stat fails, which otherDisk takes as no usable file system.
dev_t deviceOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// A folder on another file system than the temporary folder (the shared-memory one),
// for moves across disks; empty where there is none.
QString otherDisk(const QTemporaryDir& temp)
{
    const QString shm = QStringLiteral("/dev/shm");
    // A missing folder fails the isWritable test too. The same device number as temp's also rules
    // it out, since a plain rename would then do and the path across disks would go untested.
    if (!QFileInfo(shm).isWritable() || deviceOf(shm) == 0 || deviceOf(shm) == deviceOf(temp.path()))
        return {};
    return shm;
}

// Where dropped items come from: temp itself, or across disks a folder made in
// elsewhere; empty where there is no second file system.
QString originFolder(const QTemporaryDir& temp, bool acrossDisks, std::unique_ptr<QTemporaryDir>& elsewhere)
{
    // Leaves elsewhere null, as temp already owns the folder.
    if (!acrossDisks)
        return temp.path();
    const QString disk = otherDisk(temp);
    if (disk.isEmpty())
        return {};
    // The X's are replaced to make a unique name. The caller's pointer owns the folder and removes
    // it when destroyed, so it has to outlive every use of the returned path.
    elsewhere = std::make_unique<QTemporaryDir>(disk + QStringLiteral("/quillery-drop-XXXXXX"));
    return elsewhere->path();
}

} // namespace

// The tests hold both calls to one contract: on success problem is empty and made is the path of
// the new item, on failure problem has a text and made is empty. Each test then looks at the disk
// as well, so that an outcome cannot claim more than was done.
class FontDropCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesNeverReplace_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // Numbering starts at 2 and goes before the suffix. It continues past names already taken,
        // so with Serif.ttf and Serif (2).ttf present the copy becomes Serif (3).ttf.
        QTest::newRow("free name") << QStringList() << "Serif.ttf";
        QTest::newRow("taken name") << QStringList{"Serif.ttf"} << "Serif (2).ttf";
        QTest::newRow("two taken") << QStringList{"Serif.ttf", "Serif (2).ttf"} << "Serif (3).ttf";
    }

    void copiesNeverReplace()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir temp;
        const QString source = temp.filePath(QStringLiteral("from/Serif.ttf"));
        QVERIFY(write(source, "new bytes"));
        const QString target = temp.filePath(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(target));
        for (const QString& name : existing)
            QVERIFY(write(target + u'/' + name, "old"));

        // The last argument chooses between a copy (false) and a move (true).
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(source, target, false);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.made, target + u'/' + expected);
        QCOMPARE(read(outcome.made), QByteArray("new bytes"));
        for (const QString& name : existing)
            QCOMPARE(read(target + u'/' + name), QByteArray("old"));
        // Exactly one entry more than before: the copy itself, with no hidden temporary file
        // beside it.
        QCOMPARE(entries(target).size(), existing.size() + 1);
        QVERIFY(QFile::exists(source));
    }

    void moveRemovesTheOriginal()
    {
        QTemporaryDir temp;
        const QString source = temp.filePath(QStringLiteral("from/Serif.ttf"));
        QVERIFY(write(source, "bytes"));
        const QString target = temp.filePath(QStringLiteral("to"));
        // The name is taken on purpose: a plain rename would silently replace this file, so a move
        // has to look for a free name just as a copy does.
        QVERIFY(write(target + QStringLiteral("/Serif.ttf"), "old"));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(source, target, true);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.made, target + QStringLiteral("/Serif (2).ttf"));
        QCOMPARE(read(outcome.made), QByteArray("bytes"));
        QVERIFY(!QFile::exists(source));
        QCOMPARE(read(target + QStringLiteral("/Serif.ttf")), QByteArray("old"));
    }

    void folderIsCopiedWhole()
    {
        QTemporaryDir temp;
        QVERIFY(write(temp.filePath(QStringLiteral("from/Sans/A.ttf")), "a"));
        QVERIFY(write(temp.filePath(QStringLiteral("from/Sans/Sub/B.otf")), "b"));
        QVERIFY(write(temp.filePath(QStringLiteral("from/Sans/OFL.txt")), "licence"));
        const QString target = temp.filePath(QStringLiteral("to"));
        // An empty folder of the same name is enough to count as taken. The dropped folder must
        // not be merged into it, but arrives beside it as Sans (2).
        QVERIFY(QDir().mkpath(target + QStringLiteral("/Sans")));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(temp.filePath(QStringLiteral("from/Sans")), target, false);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.made, target + QStringLiteral("/Sans (2)"));
        // The licence text comes along as part of the folder, although a text file dropped on its
        // own is refused in failuresLeaveNothingBehind.
        QCOMPARE(entries(outcome.made), (QStringList{"A.ttf", "OFL.txt", "Sub"}));
        QCOMPARE(read(outcome.made + QStringLiteral("/Sub/B.otf")), QByteArray("b"));
        QCOMPARE(entries(target), (QStringList{"Sans", "Sans (2)"}));
    }

    void failuresLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("move");
        // gone.ttf is never written by the test, so the item is missing from the start.
        QTest::newRow("vanished file") << "from/gone.ttf" << "to" << false;
        QTest::newRow("not a font") << "from/notes.txt" << "to" << false;
        QTest::newRow("target is a file") << "from/Serif.ttf" << "to/file" << false;
        // The target lies inside the item, so a recursive copy would run into its own output.
        QTest::newRow("folder into itself") << "from" << "from/Sub" << false;
        QTest::newRow("move to a target that is a file") << "from/Serif.ttf" << "to/file" << true;
    }

    void failuresLeaveNothingBehind()
    {
        QFETCH(QString, item);
        QFETCH(QString, target);
        QFETCH(bool, move);
        QTemporaryDir temp;
        QVERIFY(write(temp.filePath(QStringLiteral("from/Serif.ttf")), "bytes"));
        QVERIFY(write(temp.filePath(QStringLiteral("from/notes.txt")), "text"));
        QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("from/Sub"))));
        QVERIFY(write(temp.filePath(QStringLiteral("to/file")), "x"));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(temp.filePath(item), temp.filePath(target), move);
        // Only the presence of a text is checked, as the rows fail for different reasons.
        QVERIFY(!outcome.problem.isEmpty());
        QVERIFY(outcome.made.isEmpty());
        // Both folders must look as they did before the call. For the move row this also shows
        // that Serif.ttf was not taken away.
        QCOMPARE(entries(temp.filePath(QStringLiteral("to"))), QStringList{"file"});
        QCOMPARE(entries(temp.filePath(QStringLiteral("from"))), (QStringList{"Serif.ttf", "Sub", "notes.txt"}));
    }
    // A disk that fills during the copy: nothing is left in the target, not even the
    // hidden temporary copy, and a move keeps its original, also across disks.
    void fullTargetLeavesNothingAndKeepsTheOriginal_data()
    {
        // Moves are tried only across disks: within one file system a rename writes no file data,
        // so the size limit would never be met.
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("acrossDisks");
        QTest::newRow("copy of a file") << false << false << false;
        QTest::newRow("copy of a folder") << true << false << false;
        QTest::newRow("move of a file across disks") << false << true << true;
        QTest::newRow("move of a folder across disks") << true << true << true;
    }

    void fullTargetLeavesNothingAndKeepsTheOriginal()
    {
        QFETCH(bool, folder);
        QFETCH(bool, move);
        QFETCH(bool, acrossDisks);
        QTemporaryDir temp;
        std::unique_ptr<QTemporaryDir> elsewhere;
        const QString from = originFolder(temp, acrossDisks, elsewhere);
        if (from.isEmpty())
            QSKIP("no second file system to move across");
        // 256 KiB is four times the limit set below, so the copy breaks off part-way, after some
        // bytes have been written. The source itself is written before the limit applies.
        const QByteArray bytes(256 * 1024, 'f');
        const QString item = from + (folder ? QStringLiteral("/Family") : QStringLiteral("/Serif.ttf"));
        QVERIFY(write(folder ? item + QStringLiteral("/Regular.ttf") : item, bytes));
        const QString target = temp.filePath(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(target));

        FontDropCopy::Outcome outcome;
        {
            // The inner block ends the limit before the checks run, so it covers nothing but the
            // drop.
            const FileSizeLimit full(64 * 1024);
            outcome = FontDropCopy::dropInto(item, target, move);
        }
        QVERIFY(outcome.made.isEmpty());
        // The system's text for EFBIG, the error of a write past RLIMIT_FSIZE. It shows that the
        // drop failed for the intended reason and passed the cause on.
        QCOMPARE(outcome.problem, QStringLiteral("File too large"));
        QCOMPARE(entries(target), QStringList());
        QCOMPARE(read(folder ? item + QStringLiteral("/Regular.ttf") : item), bytes);
    }

    void readOnlyTargetKeepsTheOriginal_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }

    void readOnlyTargetKeepsTheOriginal()
    {
        QFETCH(bool, move);
        // Root is not held back by permission bits, so the drop would succeed and the test would
        // fail for no good reason.
        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        QTemporaryDir temp;
        const QString item = temp.filePath(QStringLiteral("from/Serif.ttf"));
        QVERIFY(write(item, "bytes"));
        const QString target = temp.filePath(QStringLiteral("to"));
        QVERIFY(QDir().mkpath(target));
        // Without the write bit nothing can be created in the folder, while read and execute still
        // let it be listed and entered.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
        const FontDropCopy::Outcome outcome = FontDropCopy::dropInto(item, target, move);
        // Write access comes back before the checks, because a failing check returns from the test
        // at once. Without it, temp could not clear out anything left in the folder.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(outcome.made.isEmpty());
        QCOMPARE(outcome.problem, QStringLiteral("Permission denied"));
        QCOMPARE(entries(target), QStringList());
        QCOMPARE(read(item), QByteArray("bytes"));
    }

    // Putting a dropped item back (an undo) goes to exactly the name it had, and never
    // over what took that name since.
    void moveToTakesOnlyAFreeName_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("acrossDisks");
        QTest::newRow("free name") << false << false;
        QTest::newRow("taken name") << true << false;
        QTest::newRow("free name across disks") << false << true;
        QTest::newRow("taken name across disks") << true << true;
    }

    void moveToTakesOnlyAFreeName()
    {
        QFETCH(bool, taken);
        QFETCH(bool, acrossDisks);
        QTemporaryDir temp;
        std::unique_ptr<QTemporaryDir> elsewhere;
        const QString from = originFolder(temp, acrossDisks, elsewhere);
        if (from.isEmpty())
            QSKIP("no second file system to move across");
        const QString item = from + QStringLiteral("/lib/Serif.ttf");
        QVERIFY(write(item, "dropped"));
        const QString back = temp.filePath(QStringLiteral("downloads/Serif.ttf"));
        // The parent folder is made in both cases, so the file name alone decides between success
        // and failure.
        QVERIFY(QDir().mkpath(QFileInfo(back).path()));
        if (taken)
            QVERIFY(write(back, "newer"));
        // moveTo is given the full path of the result, unlike dropInto, which is given a folder
        // and picks the name itself.
        const FontDropCopy::Outcome outcome = FontDropCopy::moveTo(item, back);
        if (taken) {
            // A taken name is an error here and does not lead to a numbered one. Both files must
            // keep their own bytes, newer at the destination and dropped at the source.
            QCOMPARE(outcome.problem, QStringLiteral("File exists"));
            QVERIFY(outcome.made.isEmpty());
            QCOMPARE(read(back), QByteArray("newer"));
            QCOMPARE(read(item), QByteArray("dropped"));
        } else {
            QCOMPARE(outcome.problem, QString());
            QCOMPARE(outcome.made, back);
            QCOMPARE(read(back), QByteArray("dropped"));
            QVERIFY(!QFile::exists(item));
        }
        // Holds for all four rows: one file under the wanted name, and neither a Serif (2).ttf nor
        // a temporary copy next to it.
        QCOMPARE(entries(QFileInfo(back).path()), QStringList{"Serif.ttf"});
    }
};

// The checks follow each call directly, with no waiting, as dropInto and moveTo have done their
// work by the time they return.
QTEST_GUILESS_MAIN(FontDropCopyTest)
#include "fontdropcopytest.moc"
