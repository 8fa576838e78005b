// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/folderwatchservice.h"

#include "model/fileurl.h"
#include "platform/inotifywatcher.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// Events that come closer together than this are one change.
constexpr auto quietPeriod = 40ms;
// During a storm, a report at least this often, so that the window keeps up.
constexpr auto longestWait = 1500ms;
constexpr auto stampCheckPeriod = 3min;
// How long one slice of inotify_add_watch() calls may take.
constexpr qint64 sliceMs = 4;

} // namespace

qsizetype FolderWatchService::budgetFor(qint64 systemLimit)
{
    // A quarter of the user's limit: file managers, editors and sync clients of the same
    // user need theirs.
    if (systemLimit <= 0)
        return 1024;
    return qsizetype(std::min<qint64>(maxBudget, systemLimit / 4));
}

FolderWatchService::FolderWatchService(qsizetype budget, QObject* parent)
    : QObject(parent)
    , m_watcher(std::make_unique<InotifyWatcher>())
    , m_budget(budget >= 0 ? budget : budgetFor(InotifyWatcher::systemWatchLimit()))
{
    if (!m_watcher->isValid())
        m_budget = 0;
    m_addTimer.setInterval(0);
    connect(&m_addTimer, &QTimer::timeout, this, &FolderWatchService::addSlice);
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(quietPeriod);
    m_longestTimer.setSingleShot(true);
    m_longestTimer.setInterval(longestWait);
    connect(&m_quietTimer, &QTimer::timeout, this, &FolderWatchService::report);
    connect(&m_longestTimer, &QTimer::timeout, this, &FolderWatchService::report);
    m_periodicTimer.setInterval(stampCheckPeriod);
    connect(&m_periodicTimer, &QTimer::timeout, this, &FolderWatchService::stampCheckDue);
    m_periodicTimer.start();

    connect(m_watcher.get(), &InotifyWatcher::entriesChanged, this, &FolderWatchService::markChanged);
    connect(m_watcher.get(), &InotifyWatcher::folderGone, this, [this](const QString& folder) {
        // The folder above knows that an entry went; it may not be watched itself.
        markChanged({folder, FileUrl::deletingLastComponent(folder)});
    });
    connect(m_watcher.get(), &InotifyWatcher::overflowed, this, &FolderWatchService::stampCheckDue);
}

FolderWatchService::~FolderWatchService() = default;

void FolderWatchService::setFolders(const QList<QString>& first, const QList<QString>& rest)
{
    // Only as many as the budget holds are looked at: the rest of a list of 100,000
    // folders would cost the event loop for nothing.
    QList<QString> wanted;
    QSet<QString> seen;
    wanted.reserve(std::min(first.size() + rest.size(), m_budget));
    for (const QList<QString>* list : {&first, &rest}) {
        for (const QString& folder : *list) {
            if (wanted.size() >= m_budget)
                break;
            if (!seen.contains(folder)) {
                seen.insert(folder);
                wanted.append(folder);
            }
        }
    }
    m_wantedTotal = first.size() + rest.size();
    m_wanted = std::move(wanted);
    applyWishes();
}

void FolderWatchService::watchFirst(const QList<QString>& folders)
{
    QList<QString> front;
    for (const QString& folder : folders) {
        if (!m_watcher->isWatched(folder) || !m_wanted.contains(folder))
            front.append(folder);
    }
    if (front.isEmpty())
        return;
    QList<QString> rest = m_wanted;
    rest.removeIf([&](const QString& folder) { return front.contains(folder); });
    const qsizetype total = m_wantedTotal;
    setFolders(front, rest);
    m_wantedTotal = std::max(total, m_wanted.size());
}

void FolderWatchService::applyWishes()
{
    const qsizetype within = std::min(m_budget, m_wanted.size());
    QSet<QString> keep;
    keep.reserve(within);
    for (qsizetype i = 0; i < within; ++i)
        keep.insert(m_wanted.at(i));
    for (const QString& folder : m_watcher->watchedFolders()) {
        if (!keep.contains(folder))
            m_watcher->removeWatch(folder);
    }
    m_toAdd.clear();
    for (qsizetype i = 0; i < within; ++i) {
        if (!m_watcher->isWatched(m_wanted.at(i)))
            m_toAdd.append(m_wanted.at(i));
    }
    // The most important ones at once, the rest a slice per turn of the event loop.
    std::reverse(m_toAdd.begin(), m_toAdd.end());
    addSlice();
}

void FolderWatchService::addSlice()
{
    QElapsedTimer clock;
    clock.start();
    while (!m_toAdd.isEmpty()) {
        const QString folder = m_toAdd.takeLast();
        // A folder that went away since the scan simply is not watched; its parent's
        // watch, or the next stamp check, tells of it.
        m_watcher->addWatch(folder);
        if ((m_toAdd.size() & 63) == 0 && clock.elapsed() >= sliceMs)
            break;
    }
    if (m_toAdd.isEmpty())
        m_addTimer.stop();
    else if (!m_addTimer.isActive())
        m_addTimer.start();
}

QSet<QString> FolderWatchService::watchedFolders() const
{
    return m_watcher->watchedFolders();
}

void FolderWatchService::markChanged(const QSet<QString>& folders)
{
    if (folders.isEmpty())
        return;
    m_pending.unite(folders);
    m_quietTimer.start();
    if (!m_longestTimer.isActive())
        m_longestTimer.start();
}

void FolderWatchService::report()
{
    m_quietTimer.stop();
    m_longestTimer.stop();
    if (m_pending.isEmpty())
        return;
    Q_EMIT foldersChanged(std::exchange(m_pending, {}));
}
