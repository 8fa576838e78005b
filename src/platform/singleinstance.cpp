// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/singleinstance.h"

#include "platform/console.h"
#include "platform/systemfiles.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

namespace {

// The message: magic, payload length, payload; all numbers big-endian 32-bit. The
// payload is a run of strings, each its UTF-8 length and bytes: the folders, then the
// activation token. Read by hand, with every length checked against what is there, so
// a stray or hostile sender cannot make the reader reserve memory it claims to need.
// The magic is bumped when the message changes, so an older running copy is not fed a
// newer format.
constexpr quint32 protocolMagic = 0x51554c33; // "QUL3"
constexpr int headerBytes = 8;
constexpr char acknowledgement = 'k';
// Far more than any list of folders (a thousand of them at the longest path a folder
// can have); a sender going past it is cut off, not buffered.
constexpr quint32 maximumPayloadBytes = 4 * 1024 * 1024;
// A later start connects, writes one message and waits for the answer, all within a
// moment. Connections beyond these are refused, and one that stays silent is dropped,
// so that nobody can make the running copy hold memory for connections it never ends.
constexpr int maximumHeldConnections = 4;
constexpr int silenceMs = 3000;
constexpr int longestConnectionMs = 10000;

void appendNumber(QByteArray& bytes, quint32 value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

QByteArray encodeMessage(const QStringList& folders, const QString& token)
{
    QByteArray payload;
    for (const QString& text : folders + QStringList{token}) {
        const QByteArray utf8 = text.toUtf8();
        appendNumber(payload, quint32(utf8.size()));
        payload.append(utf8);
    }
    QByteArray message;
    appendNumber(message, protocolMagic);
    appendNumber(message, quint32(payload.size()));
    return message + payload;
}

// False when the payload is not a run of whole strings ending with the token.
bool decodePayload(const QByteArray& payload, QStringList* folders, QString* token)
{
    QStringList texts;
    qsizetype at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < 4)
            return false;
        const quint32 length = qFromBigEndian<quint32>(payload.constData() + at);
        at += 4;
        if (length > quint32(payload.size() - at))
            return false;
        texts.append(QString::fromUtf8(payload.constData() + at, qsizetype(length)));
        at += length;
    }
    if (texts.isEmpty())
        return false;
    *token = texts.takeLast();
    *folders = texts;
    return true;
}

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
        const bool heldByAnother = lock->error() == QLockFile::LockFailedError;
        lock.reset();
        if (heldByAnother)
            return false;
        // No lock can be made here at all (a read-only or missing runtime folder): run
        // rather than refuse to start, and say that a second copy is not kept out.
        Console::reportFailure(tr("Cannot keep Quillery to one running copy: "), directory,
                               QStringLiteral("the folder is not writable"));
        return true;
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
        if (heldConnections >= maximumHeldConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++heldConnections;
        connect(socket, &QObject::destroyed, this, [this] { --heldConnections; });
        // Qt reads whatever arrives into the socket's buffer; it never needs more than
        // one whole message.
        socket->setReadBufferSize(headerBytes + maximumPayloadBytes);
        auto* silence = new QTimer(socket);
        silence->setSingleShot(true);
        silence->start(silenceMs);
        connect(silence, &QTimer::timeout, socket, &QLocalSocket::abort);
        QTimer::singleShot(longestConnectionMs, socket, &QLocalSocket::abort);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, silence] {
            silence->start(silenceMs);
            if (socket->bytesAvailable() < headerBytes)
                return;
            const QByteArray header = socket->peek(headerBytes);
            const quint32 length = qFromBigEndian<quint32>(header.constData() + 4);
            // Anything that does not start like our message, or claims too much, is not
            // waited for.
            if (qFromBigEndian<quint32>(header.constData()) != protocolMagic || length > maximumPayloadBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < headerBytes + qint64(length))
                return; // wait for the rest
            socket->skip(headerBytes);
            QStringList folders;
            QString token;
            if (!decodePayload(socket->read(length), &folders, &token)) {
                socket->abort();
                return;
            }
            socket->write(&acknowledgement, 1);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activationRequested(acceptedFolders(folders), token);
        });
    }
}

QStringList SingleInstance::acceptedFolders(const QStringList& folders)
{
    // The same test as for folders named on the command line, which a later start has
    // already made absolute and clean: anything else did not come from one.
    QStringList accepted;
    for (const QString& folder : folders) {
        if (folder.startsWith(u'/') && QDir::cleanPath(folder) == folder && SystemFiles::isFolder(folder))
            accepted.append(folder);
        else
            Console::reportFailure(tr("Not a folder: "), folder);
    }
    return accepted;
}

bool SingleInstance::forward(const QStringList& folders, const QString& activationToken, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&deadline] { return int(qMax<qint64>(deadline.remainingTime(), 1)); };
    const QByteArray message = encodeMessage(folders, activationToken);
    // The running copy takes its lock before it listens, so right at its start the socket
    // may not be there yet; and it turns connections away while it holds too many.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(remaining())) {
            socket.write(message);
            if (socket.waitForBytesWritten(remaining())) {
                while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(remaining())) {
                }
                char reply = 0;
                if (socket.read(&reply, 1) == 1)
                    return reply == acknowledgement;
            }
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
