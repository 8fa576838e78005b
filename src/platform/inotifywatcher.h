// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QSocketNotifier;

// A thin wrapper over one inotify instance that watches folders (not files) for entries
// being added, removed, renamed or written. Events are read on the thread the object
// lives on, when the kernel has some, and reported per folder: entriesChanged() names
// the folders whose entries changed since the last report, folderGone() a watched folder
// that was deleted, moved away or unmounted (its watch has ended and is forgotten).
//
// The kernel's limit on watches is per user, shared with every other program; this class
// does not budget them, it only reports a failed addWatch(). When the kernel's event
// queue overflows, overflowed() says that changes were lost and a caller has to look
// for itself.
//
// Not supported: watching files, following a watched folder that moves (its watch ends
// as if it were deleted), recursive watches.
class InotifyWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InotifyWatcher)

public:
    explicit InotifyWatcher(QObject* parent = nullptr);
    ~InotifyWatcher() override;

    // False when the system has no inotify (or no descriptor left); every addWatch()
    // then fails.
    bool isValid() const { return m_fd >= 0; }
    // Starts watching the folder; true when it is watched after the call (also when it
    // was). False when it cannot be watched: missing, not a folder, or no watch left.
    bool addWatch(const QString& folder);
    void removeWatch(const QString& folder);
    bool isWatched(const QString& folder) const { return m_descriptors.contains(folder); }
    qsizetype watchCount() const { return m_descriptors.size(); }
    QSet<QString> watchedFolders() const;

    // The kernel's limit of watches for this user (fs.inotify.max_user_watches), or 0
    // when it cannot be read.
    static qint64 systemWatchLimit();

Q_SIGNALS:
    void entriesChanged(const QSet<QString>& folders);
    void folderGone(const QString& folder);
    void overflowed();

private:
    void readEvents();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<QString, int> m_descriptors;
    QHash<int, QString> m_folders;
};
