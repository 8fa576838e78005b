// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/singleinstance.h"

#include "stdoutcapture.h"

#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

class SingleInstanceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    QString key = SingleInstance::keyFor(QStringLiteral("/home/someone/.local/share/Quillery"));

    // forward() blocks, as it does in a process of its own; here it runs on a pool thread
    // while the test's event loop serves the running instance.
    bool forwardFromElsewhere(const QStringList& folders, int timeoutMs = 5000, const QString& token = {})
    {
        const QString directory = temp.path();
        const QString name = key;
        QFuture<bool> sent = QtConcurrent::run([directory, name, folders, timeoutMs, token] {
            SingleInstance later(directory, name);
            return later.forward(folders, token, timeoutMs);
        });
        while (!sent.isFinished())
            QTest::qWait(10);
        return sent.result();
    }

private Q_SLOTS:
    void init() { QVERIFY(temp.isValid()); }

    void aLaterStartHandsItsFoldersToTheFirst()
    {
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        SingleInstance second(temp.path(), key);
        QVERIFY(!second.claim());

        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        const QStringList folders{QStringLiteral("/fonts/a"), QStringLiteral("/fonts/with\nline break")};
        QVERIFY(forwardFromElsewhere(folders, 5000, QStringLiteral("token-1")));
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toStringList(), folders);
        QCOMPARE(asked.first().last().toString(), QStringLiteral("token-1"));

        // No folders still asks to be shown.
        QVERIFY(forwardFromElsewhere({}));
        QTRY_COMPARE(asked.count(), 2);
        QVERIFY(asked.last().first().toStringList().isEmpty());
    }

    void garbageIsRefused()
    {
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        // A foreign message, and one that claims a list longer than it will ever send.
        const QByteArray magic = QByteArray::fromHex("51554c33");
        for (const QByteArray& bytes : {QByteArray("GET / HTTP/1.0\r\n\r\n"),
                                        // a payload longer than any list of folders
                                        magic + QByteArray::fromHex("ffffffff") + QByteArray(64, 'x'),
                                        // a string that claims more bytes than the payload has
                                        magic + QByteArray::fromHex("00000008") + QByteArray::fromHex("7fffffff") + "abcd",
                                        // no token at the end
                                        magic + QByteArray::fromHex("00000000")}) {
            QLocalSocket socket;
            socket.connectToServer(first.socketPath());
            QVERIFY(socket.waitForConnected(2000));
            socket.write(bytes);
            QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        }
        QCOMPARE(asked.count(), 0);
        // The instance still answers a proper start.
        QVERIFY(forwardFromElsewhere({QStringLiteral("/fonts")}));
        QTRY_COMPARE(asked.count(), 1);
    }

    void theKeyFollowsTheStorageFolder()
    {
        QCOMPARE(SingleInstance::keyFor(QStringLiteral("/a/Quillery")), SingleInstance::keyFor(QStringLiteral("/a/Quillery/")));
        QVERIFY(SingleInstance::keyFor(QStringLiteral("/a/Quillery")) != SingleInstance::keyFor(QStringLiteral("/b/Quillery")));
        SingleInstance one(temp.path(), SingleInstance::keyFor(QStringLiteral("/a/Quillery")));
        SingleInstance other(temp.path(), SingleInstance::keyFor(QStringLiteral("/b/Quillery")));
        QVERIFY(one.claim());
        QVERIFY(other.claim());
    }

    void aDeadOwnerIsTakenOver()
    {
        // A lock written by a process that has ended, and the socket file it left.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
        QFile lock(temp.filePath(key + QStringLiteral(".lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n"
                   + QHostInfo::localHostName().toUtf8() + "\n");
        lock.close();
        QFile socket(temp.filePath(key + QStringLiteral(".socket")));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        QVERIFY(forwardFromElsewhere({QStringLiteral("/fonts")}));
        QTRY_COMPARE(asked.count(), 1);
    }

    void nobodyAnsweringIsReported()
    {
        // The lock is held, but no one listens: forward gives up in time.
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        QFile::remove(first.socketPath());
        QVERIFY(!forwardFromElsewhere({QStringLiteral("/fonts")}, 300));
    }

    void aRuntimeFolderThatCannotHoldALockDoesNotStopTheStart()
    {
        // A folder below a plain file can never be made.
        QFile blocker(temp.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StdoutCapture output;
        SingleInstance first(blocker.fileName() + QStringLiteral("/runtime"), key);
        QVERIFY(first.claim());
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QStringLiteral("Cannot keep Quillery to one running copy: ")));
    }

    void theLockEndsWithTheInstance()
    {
        {
            SingleInstance first(temp.path(), key);
            QVERIFY(first.claim());
        }
        SingleInstance next(temp.path(), key);
        QVERIFY(next.claim());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstancetest.moc"
