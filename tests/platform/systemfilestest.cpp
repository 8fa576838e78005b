// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Follows links, keeps the permission bits with setuid, setgid and sticky, and drops the file
// type. A failed stat gives -1, which no mode can equal, so the comparison with 0600 fails.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// The table tests share the folder that initTestCase fills once. Tests that replace or create
// files make a QTemporaryDir of their own, so font.ttf keeps its five bytes whatever the order of
// the tests.
class SystemFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QFile file(path(QStringLiteral("font.ttf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("12345");
        file.close();
        QVERIFY(QDir().mkdir(path(QStringLiteral("folder"))));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.ttf"))).constData(), 0600), 0);
        QVERIFY(QFile::link(path(QStringLiteral("font.ttf")), path(QStringLiteral("link.ttf"))));
        // gone.ttf is not created anywhere: a symbolic link can be made without its target, which
        // gives the dangling case.
        QVERIFY(QFile::link(path(QStringLiteral("gone.ttf")), path(QStringLiteral("dangling.ttf"))));
    }

    void openRegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("regular file") << "font.ttf" << "";
        QTest::newRow("link to a regular file") << "link.ttf" << "";
        QTest::newRow("missing") << "missing.ttf" << "No such file or directory";
        QTest::newRow("link to nothing") << "dangling.ttf" << "No such file or directory";
        QTest::newRow("folder") << "folder" << "Is a directory";
        // Opening a named pipe for reading would wait for a writer without O_NONBLOCK.
        QTest::newRow("named pipe does not block") << "pipe.ttf" << "Not a regular file";
    }
    void openRegularFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // Starts at a size no file has, so the 5 below can come from the call alone.
        qint64 size = -1;
        QString reason;
        const std::optional<int> fd = SystemFiles::openRegularFile(path(name), &size, &reason);
        QCOMPARE(reason, problem);
        // An empty problem stands for success, so the one column decides both the text and whether
        // a descriptor comes back. The caller owns that descriptor and has to close it.
        QCOMPARE(fd.has_value(), problem.isEmpty());
        if (fd) {
            QCOMPARE(size, 5);
            ::close(*fd);
        }
        // Existence follows links but does not ask for a regular file: the folder and the pipe
        // exist although they cannot be opened above.
        QCOMPARE(SystemFiles::exists(path(name)), name != u"missing.ttf" && name != u"dangling.ttf");
    }

    void stampTellsVersionsApartWithinOneMillisecond()
    {
        const QString file = path(QStringLiteral("font.ttf"));
        const QByteArray native = QFile::encodeName(file);
        // Access time, then modification time, in seconds and microseconds. 100 and 400
        // microseconds past second 1000 both fall in millisecond 1000000, so a stamp cut to
        // milliseconds would take the two versions for one.
        const struct timeval first[2] = {{1000, 100}, {1000, 100}};
        QCOMPARE(::utimes(native.constData(), first), 0);
        const SystemFiles::FileStamp before = SystemFiles::stampOf(file);
        QCOMPARE(before.size, 5);
        // In nanoseconds: 1000 seconds are 1000000000000, and 100 microseconds add 100000.
        QCOMPARE(before.modified, qint64(1000) * 1000000000 + 100000);
        const struct timeval second[2] = {{1000, 400}, {1000, 400}};
        QCOMPARE(::utimes(native.constData(), second), 0);
        QVERIFY(SystemFiles::stampOf(file) != before);
        QCOMPARE(SystemFiles::stampOf(path(QStringLiteral("missing.ttf"))), SystemFiles::FileStamp());
    }

    // A disk that fills up at any point of the write: the old file stays whole, nothing
    // is left beside it, and the reason is the system's, not "Unknown error".
    void replaceFileOnAFullDisk_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("size");
        // Every room is smaller than both sizes, so each of these rows has to fail, whether
        // nothing, one byte or a good part of the content fits.
        for (const qint64 room : {0, 1, 4095, 4096}) {
            QTest::addRow("small file, %lld bytes of room", room) << room << 6000;
            QTest::addRow("large file, %lld bytes of room", room) << room << 70000;
        }
        QTest::newRow("one byte short") << qint64(69999) << 70000;
    }
    void replaceFileOnAFullDisk()
    {
        QFETCH(qint64, room);
        QFETCH(int, size);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("list.json"));
        // Written before the limit is set, so that there is an old file to lose.
        QVERIFY(SystemFiles::replaceFile(file, "old"));
        SystemFiles::setSpaceLeftForTesting(room);
        QString problem;
        QVERIFY(!SystemFiles::replaceFile(file, QByteArray(size, 'x'), &problem));
        // The limit is not tied to this file or test, so it goes back to -1 before anything else
        // is written.
        SystemFiles::setSpaceLeftForTesting(-1);
        QCOMPARE(problem, SystemFiles::errorText(ENOSPC));
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Hidden files are listed too, since a leftover temporary file may begin with a dot.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.json")});
        // With room enough it is written.
        SystemFiles::setSpaceLeftForTesting(size);
        // The room is exactly the size of the content: the last byte must still fit.
        QVERIFY(SystemFiles::replaceFile(file, QByteArray(size, 'x')));
        SystemFiles::setSpaceLeftForTesting(-1);
        QCOMPARE(QFileInfo(file).size(), size);
    }

    void replacedFileIsTheOwnersOnly()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("list.json"));
        // The first pass creates the file and the second replaces it; both have to end with the
        // same mode.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(SystemFiles::replaceFile(file, "[]"));
            QCOMPARE(modeOf(file), 0600);
        }
    }

    void readRegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("regular file") << "font.ttf" << qint64(5) << "" << false;
        // No value and no reason either, so a caller can tell a file that is not there from one
        // that cannot be read. openRegularFile does report the missing file.
        QTest::newRow("missing file is silent") << "missing.ttf" << qint64(5) << "" << false;
        QTest::newRow("named pipe does not block") << "pipe.ttf" << qint64(5) << "Not a regular file" << false;
        QTest::newRow("folder") << "folder" << qint64(5) << "Is a directory" << false;
        // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4. The text
        // counts in megabytes, so 4 bytes read as 0.
        QTest::newRow("larger than the limit") << "font.ttf" << qint64(4) << "Larger than 0 MB" << true;
        QTest::newRow("link to /dev/zero") << "zero" << qint64(5) << "Not a regular file" << false;
    }
    void readRegularFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, maxSize);
        QFETCH(QString, problem);
        QFETCH(bool, tooLarge);
        // Runs for every row. The first call makes the link; later ones fail because the name is
        // taken, which does no harm, so the result is not checked.
        QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero")));
        // Both outputs start with a wrong value, so the call has to write them on success as well
        // as on failure.
        QString reason = QStringLiteral("unset");
        bool large = !tooLarge;
        const std::optional<QByteArray> bytes = SystemFiles::readRegularFile(path(name), maxSize, &reason, &large);
        QCOMPARE(reason, problem);
        QCOMPARE(large, tooLarge);
        QCOMPARE(bytes.has_value(), name == u"font.ttf" && !tooLarge);
        if (bytes)
            QCOMPARE(*bytes, QByteArray("12345"));
    }

    // File names are bytes: whatever is not UTF-8 survives the trip through the text
    // the rest of the program uses, and shows as U+FFFD.
    void pathBytesSurviveTheText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("/Fonts/Sans.ttf") << false << "/Fonts/Sans.ttf";
        QTest::newRow("UTF-8") << QByteArray("/Fonts/Caf\xc3\xa9 \xf0\x9f\x98\x80.ttf") << false << "/Fonts/Café 😀.ttf";
        QTest::newRow("Latin-1 byte") << QByteArray("/Fonts/Caf\xe9.ttf") << true << "/Fonts/Caf\uFFFD.ttf";
        // The byte 83 cannot begin a UTF-8 character and becomes U+FFFD, while 65, 58 and 67 are
        // plain ASCII and stay as e, X and g.
        QTest::newRow("Shift JIS") << QByteArray("/Fonts/\x83\x65\x83\x58\x83\x67.otf") << true
                                   << "/Fonts/\uFFFDe\uFFFDX\uFFFDg.otf";
        // One U+FFFD for each byte, not one for the whole broken sequence.
        QTest::newRow("cut-off sequence") << QByteArray("/F/\xe2\x82.ttf") << true << "/F/\uFFFD\uFFFD.ttf";
        // A lenient decoder would read these two bytes as a slash and so split the name into two
        // path parts.
        QTest::newRow("overlong slash") << QByteArray("/F/\xc0\xaf.ttf") << true << "/F/\uFFFD\uFFFD.ttf";
        // These bytes spell U+DC80, a lone surrogate, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("/F/\xed\xb2\x80.ttf") << true << "/F/\uFFFD\uFFFD\uFFFD.ttf";
        QTest::newRow("past U+10FFFF") << QByteArray("/F/\xf4\x90\x80\x80") << true << "/F/\uFFFD\uFFFD\uFFFD\uFFFD";
    }
    void pathBytesSurviveTheText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, foreign);
        QFETCH(QString, shown);
        const QString text = SystemFiles::decodePath(bytes);
        QCOMPARE(SystemFiles::encodePath(text), bytes);
        QCOMPARE(SystemFiles::hasForeignBytes(text), foreign);
        QVERIFY(SystemFiles::canEncode(text));
        QCOMPARE(SystemFiles::displayPath(text), shown);
        // And the file itself is reached by that text.
        QTemporaryDir folder;
        // The slash stays in front, so the name can be appended to the folder as it is.
        const QByteArray name = bytes.mid(bytes.lastIndexOf('/'));
        const QString path = folder.path() + SystemFiles::decodePath(name);
        const QByteArray native = QFile::encodeName(folder.path()) + name;
        // Created from the raw bytes, without any conversion to text, so that the check below
        // proves the text leads to this very file.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // The folder's own removal goes by text and cannot reach a name that is not UTF-8.
        const auto removeFile = qScopeGuard([&] { ::unlink(native.constData()); });
        QVERIFY(SystemFiles::exists(path));
        QVERIFY(!SystemFiles::isFolder(path));
    }

    void keptAsideOnceThenMovedAside()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("list.json"));
        QVERIFY(SystemFiles::replaceFile(file, "[{"));
        QCOMPARE(SystemFiles::keepAside(file, "[{"), file + QStringLiteral(".unreadable"));
        QCOMPARE(SystemFiles::keepAside(file, "[{"), file + QStringLiteral(".unreadable"));
        // Other bytes must not overwrite the copy already kept, so they get the next free name;
        // the same bytes above were given the existing one.
        QCOMPARE(SystemFiles::keepAside(file, "[}"), file + QStringLiteral(".unreadable.1"));
        // Moving takes a new name even though the content equals the first copy.
        QCOMPARE(SystemFiles::moveAside(file), file + QStringLiteral(".unreadable.2"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(modeOf(file + QStringLiteral(".unreadable")), 0600);
    }
};

QTEST_GUILESS_MAIN(SystemFilesTest)
#include "systemfilestest.moc"
