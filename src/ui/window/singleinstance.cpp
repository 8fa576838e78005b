// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace {

// Bumped when the message changes, so an older running copy is not fed a newer format.
constexpr quint32 protocolMagic = 0x51554c32; // "QUL2"
constexpr char acknowledgement = 'k';

} // namespace

SingleInstance::SingleInstance(const QString& runtimeDirectory, const QString& key, QObject* parent)
    : QObject(parent)
    , directory(runtimeDirectory)
    , key(key)
{
}

SingleInstance::~SingleInstance()
{
    if (server)
        server->close();
}

QString SingleInstance::keyFor(const QString& storageDirectory)
{
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(storageDirectory).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("quillery-") + QString::fromLatin1(digest.toHex().left(16));
}

QString SingleInstance::socketPath() const
{
    return directory + u'/' + key + QStringLiteral(".socket");
}

bool SingleInstance::claim()
{
    QDir().mkpath(directory);
    lock = std::make_unique<QLockFile>(directory + u'/' + key + QStringLiteral(".lock"));
    // The lock is held for the whole run, so its age says nothing; only a dead owner
    // makes it stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        lock.reset();
        return false;
    }
    // Holding the lock, any socket file left here belongs to a copy that died.
    QLocalServer::removeServer(socketPath());
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // Without the socket later starts cannot reach us, but this run still owns the
    // storage; they will report that they could not hand over.
    server->listen(socketPath());
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            quint32 magic = 0;
            QStringList folders;
            QString token;
            in >> magic >> folders >> token;
            if (!in.commitTransaction())
                return; // wait for the rest
            if (magic != protocolMagic) {
                socket->abort();
                return;
            }
            socket->write(&acknowledgement, 1);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activationRequested(folders, token);
        });
    }
}

bool SingleInstance::forward(const QStringList& folders, const QString& activationToken, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running copy takes its lock before it listens, so right at its start the socket
    // may not be there yet.
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << protocolMagic << folders << activationToken;
    socket.write(message);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))))
            return false;
    }
    char reply = 0;
    return socket.read(&reply, 1) == 1 && reply == acknowledgement;
}
