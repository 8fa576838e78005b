// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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
        qint64 size = -1;
        QString reason;
        const int fd = SystemFiles::openRegularFile(path(name), &size, &reason);
        QCOMPARE(reason, problem);
        QCOMPARE(fd >= 0, problem.isEmpty());
        if (fd >= 0) {
            QCOMPARE(size, 5);
            ::close(fd);
        }
        QCOMPARE(SystemFiles::exists(path(name)), name != u"missing.ttf" && name != u"dangling.ttf");
    }

    void stampTellsVersionsApartWithinOneMillisecond()
    {
        const QString file = path(QStringLiteral("font.ttf"));
        const QByteArray native = QFile::encodeName(file);
        const struct timeval first[2] = {{1000, 100}, {1000, 100}};
        QCOMPARE(::utimes(native.constData(), first), 0);
        const SystemFiles::FileStamp before = SystemFiles::stampOf(file);
        QCOMPARE(before.size, 5);
        QCOMPARE(before.modified, qint64(1000) * 1000000000 + 100000);
        const struct timeval second[2] = {{1000, 400}, {1000, 400}};
        QCOMPARE(::utimes(native.constData(), second), 0);
        QVERIFY(SystemFiles::stampOf(file) != before);
        QCOMPARE(SystemFiles::stampOf(path(QStringLiteral("missing.ttf"))), SystemFiles::FileStamp());
    }
};

QTEST_GUILESS_MAIN(SystemFilesTest)
#include "systemfilestest.moc"
