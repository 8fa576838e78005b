// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/inotifywatcher.h"

#include "platform/systemfiles.h"

#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t selfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

InotifyWatcher::InotifyWatcher(QObject* parent)
    : QObject(parent)
    , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InotifyWatcher::readEvents);
}

InotifyWatcher::~InotifyWatcher()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InotifyWatcher::addWatch(const QString& folder)
{
    if (m_fd < 0)
        return false;
    if (m_descriptors.contains(folder))
        return true;
    const QByteArray native = SystemFiles::encodePath(folder);
    const int wd = ::inotify_add_watch(m_fd, native.constData(), entryEvents | selfEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd < 0)
        return false;
    // Two paths can name one folder (a bind mount, a path given twice in different
    // spellings); the kernel then hands back the same descriptor, and the newer name wins.
    if (const auto it = m_folders.constFind(wd); it != m_folders.cend())
        m_descriptors.remove(*it);
    m_descriptors.insert(folder, wd);
    m_folders.insert(wd, folder);
    return true;
}

void InotifyWatcher::removeWatch(const QString& folder)
{
    const auto it = m_descriptors.constFind(folder);
    if (it == m_descriptors.cend())
        return;
    const int wd = *it;
    m_descriptors.erase(it);
    m_folders.remove(wd);
    ::inotify_rm_watch(m_fd, wd);
}

QSet<QString> InotifyWatcher::watchedFolders() const
{
    QSet<QString> folders;
    folders.reserve(m_descriptors.size());
    for (auto it = m_descriptors.cbegin(); it != m_descriptors.cend(); ++it)
        folders.insert(it.key());
    return folders;
}

qint64 InotifyWatcher::systemWatchLimit()
{
    QFile file(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 limit = file.readAll().trimmed().toLongLong(&ok);
    return ok ? limit : 0;
}

void InotifyWatcher::readEvents()
{
    // A storm (a checkout of thousands of files) fills the queue faster than one read
    // empties it; each activation reads a bounded amount so that the event loop gets a
    // turn in between, and the notifier fires again for the rest.
    alignas(inotify_event) std::array<char, 64 * 1024> buffer;
    QSet<QString> changed;
    QList<QString> gone;
    bool overflow = false;
    for (int round = 0; round < 4; ++round) {
        const ssize_t filled = ::read(m_fd, buffer.data(), buffer.size());
        if (filled <= 0)
            break;
        for (ssize_t pos = 0; pos < filled;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + pos);
            pos += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            const auto it = m_folders.constFind(event->wd);
            if (it == m_folders.cend())
                continue;
            if (event->mask & (selfEvents | IN_IGNORED)) {
                // The kernel ends the watch by itself after these (IN_IGNORED follows);
                // a moved folder keeps its watch, which would go on reporting under the
                // old name, so it is ended here.
                const QString folder = *it;
                if (event->mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_fd, event->wd);
                m_folders.remove(event->wd);
                m_descriptors.remove(folder);
                changed.remove(folder);
                gone.append(folder);
                continue;
            }
            changed.insert(*it);
        }
    }
    for (const QString& folder : std::as_const(gone))
        Q_EMIT folderGone(folder);
    if (overflow)
        Q_EMIT overflowed();
    if (!changed.isEmpty())
        Q_EMIT entriesChanged(changed);
}
