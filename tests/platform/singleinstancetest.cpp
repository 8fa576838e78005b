// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/singleinstance.h"

#include "stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <vector>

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
        QTest::qWaitFor([&] { return sent.isFinished(); }, timeoutMs + 5000);
        return sent.result();
    }

    // A real folder in the temporary folder.
    QString folder(const QString& name) const
    {
        QDir().mkpath(temp.filePath(name));
        return temp.filePath(name);
    }

private Q_SLOTS:
    void init() { QVERIFY(temp.isValid()); }

    // What the command line refuses is refused from a later start too, each with the
    // command line's line; the rest still comes through.
    void handedOverFoldersAreCheckedLikeTheCommandLine()
    {
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        const QString fonts = folder(QStringLiteral("fonts"));
        const QString file = temp.filePath(QStringLiteral("passwd"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString pipe = temp.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QStringList refused{file,
                                  QStringLiteral("/dev/zero"),
                                  pipe,
                                  QStringLiteral("fonts"),
                                  fonts + QStringLiteral("/../fonts"),
                                  fonts + u'/',
                                  u'/' + QString(100000, u'x'),
                                  temp.filePath(QStringLiteral("missing"))};
        StdoutCapture capture;
        QVERIFY(forwardFromElsewhere(QStringList{fonts} + refused));
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toStringList(), QStringList{fonts});
        QStringList expected;
        for (const QString& path : refused)
            expected.append(QStringLiteral("Not a folder: ") + path);
        QCOMPARE(capture.lines(), expected);
    }

    // Connections that never send anything are few at a time and do not stay: a later
    // start gets through once they are dropped.
    void silentConnectionsAreCappedAndDropped()
    {
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < 12; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(first.socketPath());
            QVERIFY(silent.back()->waitForConnected(2000));
        }
        const auto connected = [&silent] {
            return std::count_if(silent.cbegin(), silent.cend(), [](const auto& socket) {
                return socket->state() == QLocalSocket::ConnectedState;
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(connected(), 4, 2000);
        QVERIFY(forwardFromElsewhere({folder(QStringLiteral("fonts"))}, 8000));
        QCOMPARE(connected(), 0);
        QTRY_COMPARE(asked.count(), 1);
    }

    void aLaterStartHandsItsFoldersToTheFirst()
    {
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        SingleInstance second(temp.path(), key);
        QVERIFY(!second.claim());

        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        const QStringList folders{folder(QStringLiteral("a")), folder(QStringLiteral("with\nline break"))};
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
        QVERIFY(forwardFromElsewhere({folder(QStringLiteral("fonts"))}));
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
        QVERIFY(forwardFromElsewhere({folder(QStringLiteral("fonts"))}));
        QTRY_COMPARE(asked.count(), 1);
    }

    void nobodyAnsweringIsReported()
    {
        // The lock is held, but no one listens: forward gives up in time.
        SingleInstance first(temp.path(), key);
        QVERIFY(first.claim());
        QFile::remove(first.socketPath());
        QVERIFY(!forwardFromElsewhere({folder(QStringLiteral("fonts"))}, 300));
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
