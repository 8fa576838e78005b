// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per storage folder. Two processes saving the same list files would
// each overwrite the other's changes, so a second start hands its folders to the first
// and ends.
//
// The first process to claim() holds a lock file in the runtime folder for as long as it
// lives and listens on a local socket beside it. A later claim() fails; that process
// calls forward(), which waits (up to timeoutMs) for the first one to take the folders.
// A lock left by a process that died is taken over. The key names the instance, so
// instances with different storage folders (other XDG_DATA_HOME) run side by side.
//
// The running instance holds a few connections at once, each for one message of at most
// 4 MB and for a few seconds of silence at most; others are refused. Handed-over folders
// are checked as those of the command line: each that is not an absolute, clean path of
// an existing folder is left out with the line "Not a folder: <path>".
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    SingleInstance(const QString& runtimeDirectory, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The key for a storage folder: short, stable, safe in a file name.
    static QString keyFor(const QString& storageDirectory);

    // True when this process is now the running instance (and listens for others); false
    // when another one holds the lock. When no lock can be made in the runtime folder at
    // all, says so in one line and returns true: better two copies than none.
    bool claim();
    // From a later start: delivers folders to the running instance, which also raises its
    // window. activationToken is what the desktop gave this start to let it take the
    // focus (XDG_ACTIVATION_TOKEN); the running instance needs it to raise itself under
    // focus-stealing prevention. False when it could not be reached in time.
    bool forward(const QStringList& folders, const QString& activationToken = {}, int timeoutMs = 5000);

    QString socketPath() const;

Q_SIGNALS:
    // In the running instance: a later start asked to be shown and passed these folders.
    void activationRequested(const QStringList& folders, const QString& activationToken);

private:
    void acceptConnections();
    static QStringList acceptedFolders(const QStringList& folders);

    QString directory;
    QString key;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    int heldConnections = 0;
};
