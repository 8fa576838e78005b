// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class InotifyWatcher;

// Keeps the scanned folders current: a budget of inotify watches goes to the folders
// that matter most (the ones shown, then the sources' top levels, then the shallowest
// of the rest), and the folders left over are looked at by their stamps when asked
// (stampCheckDue(), every few minutes, and whenever the caller wants, say when the
// window gains focus).
//
// Changes are gathered and reported together: foldersChanged() comes once the events
// have been quiet for a moment, or after a longer while during an unbroken storm, so a
// checkout of 50,000 files costs a handful of refreshes, not 50,000.
//
// Watches are added a slice at a time, so that the event loop is never held up for
// more than a few milliseconds, however many are asked for. The budget is a share of
// the user's inotify limit, which every other program of the user draws on as well,
// and never more than maxBudget.
class FolderWatchService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderWatchService)

public:
    static constexpr qsizetype maxBudget = 8192;
    // budget < 0 takes the share of the system's limit; tests may give their own.
    explicit FolderWatchService(qsizetype budget = -1, QObject* parent = nullptr);
    ~FolderWatchService() override;

    // The folders to watch, most important first; the ones past the budget are left to
    // stamp checks. Replaces the previous wish; watches no longer wished for end.
    void setFolders(const QList<QString>& first, const QList<QString>& rest);
    // Adds folders at the front of the wish (a folder just shown), taking the budget
    // from the end of the rest when it is spent.
    void watchFirst(const QList<QString>& folders);
    // Everything that is watched now; the rest needs stamp checks.
    QSet<QString> watchedFolders() const;
    qsizetype budget() const { return m_budget; }
    // Whether every folder asked for fits in the budget.
    bool coversEverything() const { return m_wantedTotal <= m_budget; }
    // Adds folders to the next report, as if an event had named them.
    void markChanged(const QSet<QString>& folders);

    // The share of the system's watch limit that the budget takes.
    static qsizetype budgetFor(qint64 systemLimit);

Q_SIGNALS:
    // Folders whose entries changed; gathered, see above.
    void foldersChanged(const QSet<QString>& folders);
    // Events were lost (the kernel's queue overflowed) or the periodic timer ran out:
    // the caller should compare stamps.
    void stampCheckDue();

private:
    void applyWishes();
    void addSlice();
    void report();

    std::unique_ptr<InotifyWatcher> m_watcher;
    qsizetype m_budget;
    QList<QString> m_wanted;      // the part of the wish within the budget, in order
    qsizetype m_wantedTotal = 0;  // how many folders were wished for in all
    QList<QString> m_toAdd;       // the part of the wish within the budget not yet watched
    QTimer m_addTimer;
    QSet<QString> m_pending;
    QTimer m_quietTimer;
    QTimer m_longestTimer;
    QTimer m_periodicTimer;
};
