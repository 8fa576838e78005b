// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts dropped in from a file manager: copied or moved into a library folder on a
// background thread, a chunk at a time, with the progress card for large drops. Undoing
// a copy moves the copies to the trash; undoing a move puts the items back where they
// came from, when nothing has taken their place.
#include "state/appstate.h"

#include "model/counttext.h"
#include "model/fileurl.h"
#include "platform/console.h"
#include "platform/trash.h"
#include "services/fontdropcopy.h"
#include "state/statecommand.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <sys/stat.h>

namespace {

// Small enough that progress moves, large enough that the hop to a pool thread and
// back does not count.
constexpr qsizetype chunkSize = 16;
// From this many items on, the progress card shows.
constexpr qsizetype largeDrop = 24;

// Enough of an item's inode to tell that it was replaced or edited since.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modifiedNs = -1;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, info.st_size, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

// An item of a drop, from the drop to its last undo or redo.
struct DroppedItem
{
    // Where the item came from, and where the drop put it (empty when it failed).
    QString origin;
    QString made;
    // Taken back by an undo: in the trash (a copy) or at its origin (a move).
    bool undone = false;
    QString inTrash;
    // Of the item where it lies now, to tell a change since.
    FileStamp stamp;
    // Why the last step failed; empty when it worked.
    QString problem;
};

namespace {

using Item = DroppedItem;
using Step = void (*)(Item&, const QString&);

QString changedSince()
{
    return AppState::tr("it changed since the drop");
}

void take(Item& item, const FontDropCopy::Outcome& outcome, QString& at)
{
    item.problem = outcome.problem;
    if (outcome.made.isEmpty())
        return;
    at = outcome.made;
    item.stamp = stampOf(outcome.made);
}

void copyStep(Item& item, const QString& folder)
{
    take(item, FontDropCopy::dropInto(item.origin, folder, false), item.made);
}

void moveStep(Item& item, const QString& folder)
{
    take(item, FontDropCopy::dropInto(item.origin, folder, true), item.made);
}

// Undoing a copy: the copy goes to the trash, unless it is no longer what was dropped.
void trashStep(Item& item, const QString&)
{
    item.problem.clear();
    if (item.undone)
        return;
    if (stampOf(item.made) != item.stamp) {
        item.problem = changedSince();
        return;
    }
    if (const std::optional<QString> inTrash = Trash::moveToTrash(item.made, &item.problem)) {
        item.inTrash = *inTrash;
        item.undone = true;
    }
}

// Redoing a copy: the copy comes back out of the trash under the name it had.
void untrashStep(Item& item, const QString&)
{
    item.problem.clear();
    if (!item.undone)
        return;
    const FontDropCopy::Outcome outcome = FontDropCopy::moveTo(item.inTrash, item.made);
    item.problem = outcome.problem;
    if (outcome.made.isEmpty())
        return;
    Trash::forget(item.inTrash);
    item.inTrash.clear();
    item.undone = false;
    item.stamp = stampOf(item.made);
}

// Undoing (forward false) or redoing a move: from one place to the other, when the item
// is still what was moved and its other place is free.
void moveBetween(Item& item, bool forward)
{
    item.problem.clear();
    if (item.undone != forward)
        return;
    const QString& from = forward ? item.origin : item.made;
    const QString& to = forward ? item.made : item.origin;
    if (stampOf(from) != item.stamp) {
        item.problem = changedSince();
        return;
    }
    const FontDropCopy::Outcome outcome = FontDropCopy::moveTo(from, to);
    item.problem = outcome.problem;
    if (outcome.made.isEmpty())
        return;
    item.undone = !forward;
    item.stamp = stampOf(to);
}

void moveBackStep(Item& item, const QString&)
{
    moveBetween(item, false);
}

void moveAgainStep(Item& item, const QString&)
{
    moveBetween(item, true);
}

QList<Item> stepChunk(QList<Item> items, QString folder, Step step)
{
    for (Item& item : items)
        step(item, folder);
    return items;
}

// "2 of 42" failed, and the first one's reason.
struct Failures
{
    qsizetype count = 0;
    QString first;
};

Failures failuresOf(const QList<Item>& items)
{
    Failures failures;
    for (const Item& item : items) {
        if (item.problem.isEmpty())
            continue;
        if (failures.count++ == 0)
            failures.first = FileUrl::lastComponent(item.origin) + QStringLiteral(": ") + item.problem;
    }
    return failures;
}

} // namespace

// A drop's items with where each of them went. Replays run as the drop did, with its
// progress; shared with the running replay, which the stack may drop meanwhile.
class AppState::DropCommand final : public StateCommand
{
public:
    DropCommand(AppState& state, QString folder, bool move, QList<DroppedItem> items)
        : StateCommand(move ? AppState::tr("Move Dropped Fonts") : AppState::tr("Copy Dropped Fonts"))
        , m_state(state)
        , m_folder(std::move(folder))
        , m_move(move)
        , m_items(std::make_shared<QList<DroppedItem>>(std::move(items)))
    {
    }

private:
    void replay(bool forward) override { m_state.replayDrop(m_items, m_folder, m_move, forward); }

    AppState& m_state;
    const QString m_folder;
    const bool m_move;
    const std::shared_ptr<QList<DroppedItem>> m_items;
};

QCoro::Task<QList<DroppedItem>> AppState::runDropSteps(QList<DroppedItem> items, QString folder, DropStep step,
                                                                 QString message, bool originsToo)
{
    QPointer<AppState> self(this);
    const qsizetype total = items.size();
    const bool showProgress = total >= largeDrop;
    if (showProgress) {
        setIsProcessing(true);
        setProcessingProgress(0);
        setProcessingMessage(message.arg(0).arg(total));
    }
    ++m_runningDrops;
    QList<DroppedItem> done;
    done.reserve(total);
    QSet<QString> touched{folder};
    for (qsizetype start = 0; start < total; start += chunkSize) {
        QFuture<QList<DroppedItem>> running = QtConcurrent::run(&stepChunk, items.mid(start, chunkSize), folder, step);
        const QList<DroppedItem> chunk = co_await running;
        if (!self)
            co_return {};
        for (const DroppedItem& item : chunk) {
            if (originsToo)
                touched.insert(FileUrl::deletingLastComponent(item.origin));
        }
        done.append(chunk);
        if (showProgress) {
            const qsizetype end = qMin(start + chunkSize, total);
            setProcessingProgress(double(end) / double(total));
            setProcessingMessage(message.arg(end).arg(total));
        }
    }
    --m_runningDrops;
    if (showProgress)
        setIsProcessing(false);
    // They show at once, without waiting for a watch to tell.
    refreshFolders(touched);
    co_return done;
}

QCoro::Task<> AppState::dropFiles(QStringList paths, QString folder, bool move)
{
    paths.removeDuplicates();
    paths.removeIf([](const QString& path) { return path.isEmpty(); });
    if (paths.isEmpty() || m_isProcessing)
        co_return;
    QPointer<AppState> self(this);
    QList<DroppedItem> items;
    items.reserve(paths.size());
    for (const QString& path : std::as_const(paths))
        items.append(DroppedItem{path, {}, false, {}, {}, {}});
    const QString message = move ? tr("Moving fonts (%1 of %2)...") : tr("Copying fonts (%1 of %2)...");
    const QList<DroppedItem> done = co_await runDropSteps(items, folder, move ? &moveStep : &copyStep, message, move);
    if (!self)
        co_return;
    const Failures failures = failuresOf(done);
    if (failures.count > 0) {
        const int n = int(done.size());
        const QString prefix =
            CountText::withEnglishPlural(move ? tr("Could not move %1 of %n dropped item(s) into ", nullptr, n)
                                              : tr("Could not copy %1 of %n dropped item(s) into ", nullptr, n),
                                         n)
                .arg(failures.count);
        Console::reportFailure(prefix, folder, failures.first);
    }
    QList<DroppedItem> placed;
    for (const DroppedItem& item : done) {
        // A move within its own folder changed nothing.
        if (!item.made.isEmpty() && item.made != item.origin)
            placed.append(item);
    }
    if (!placed.isEmpty())
        push(new DropCommand(*this, folder, move, placed));
}

QCoro::Task<> AppState::replayDrop(std::shared_ptr<QList<DroppedItem>> items, QString folder, bool move, bool forward)
{
    QPointer<AppState> self(this);
    DropStep step = nullptr;
    QString message;
    if (move) {
        step = forward ? &moveAgainStep : &moveBackStep;
        message = forward ? tr("Moving fonts (%1 of %2)...") : tr("Moving fonts back (%1 of %2)...");
    } else {
        step = forward ? &untrashStep : &trashStep;
        message = forward ? tr("Taking fonts out of the trash (%1 of %2)...") : tr("Moving fonts to the trash (%1 of %2)...");
    }
    const QList<DroppedItem> done = co_await runDropSteps(*items, folder, step, message, move);
    if (!self)
        co_return;
    *items = done;
    const Failures failures = failuresOf(done);
    if (failures.count == 0)
        co_return;
    const int n = int(done.size());
    const QString prefix = CountText::withEnglishPlural(forward ? tr("Could not redo the drop of %1 of %n item(s) into ", nullptr, n)
                                                                : tr("Could not undo the drop of %1 of %n item(s) into ", nullptr, n),
                                                        n)
                               .arg(failures.count);
    Console::reportFailure(prefix, folder, failures.first);
}

QString AppState::columnFolder(int column) const
{
    const std::optional<FolderSource> source = selectedSource();
    if (!source || column < 0)
        return {};
    if (column == 0)
        return FileUrl::normalized(source->path);
    if (column - 1 >= m_navigationPath.size() || !m_navigationPath.at(column - 1).isDirectory())
        return {};
    return m_navigationPath.at(column - 1).id();
}
