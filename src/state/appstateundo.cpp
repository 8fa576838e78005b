// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo: every undoable operation records what it changed as a command on the
// state's stack; undoing replays the opposite through the same operations, a batch as a
// batch with its progress.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "platform/systemfiles.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUndoCommand>

#include <functional>

namespace {

// A command whose first redo() is the operation that recorded it, already done.
class StateCommand final : public QUndoCommand
{
public:
    StateCommand(const QString& text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text)
        , m_undo(std::move(undo))
        , m_redo(std::move(redo))
    {
    }

    void undo() override { m_undo(); }
    void redo() override
    {
        // QUndoStack::push() calls redo() at once. m_done starts true, so that first call is
        // swallowed and only later ones reach m_redo.
        if (std::exchange(m_done, false))
            return;
        m_redo();
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_done = true;
};

QList<FontNode> fontNodes(const QList<QString>& paths)
{
    QList<FontNode> nodes;
    nodes.reserve(paths.size());
    for (const QString& path : paths)
        nodes.append(FontNode::fromPath(path, false));
    return nodes;
}

// "a, b, c and 4 more"
QString someOf(QList<QString> paths)
{
    constexpr qsizetype named = 3;
    // Sorting makes the three named paths the same for the same set. The list is taken by value,
    // so the caller's order is untouched.
    std::sort(paths.begin(), paths.end());
    QString text = QStringList(paths.mid(0, named)).join(QStringLiteral(", "));
    if (paths.size() > named)
        text += AppState::tr(" and %1 more").arg(paths.size() - named);
    return text;
}

} // namespace

bool AppState::canUndoNow() const
{
    // replayActivation() returns at once while a batch is processing, but the stack would already
    // have moved past the command, so the step is refused before the stack is touched.
    return !m_isProcessing && !m_isIndexing;
}

void AppState::undo()
{
    if (!canUndoNow() || !m_undoStack.canUndo())
        return;
    // While this is set, record() drops whatever the replayed operation reports, so a replay does
    // not push onto the stack that is running it. The earlier value is put back afterwards. A
    // replay that suspends continues after that point.
    const bool replaying = std::exchange(m_replaying, true);
    m_undoStack.undo();
    m_replaying = replaying;
}

void AppState::redo()
{
    if (!canUndoNow() || !m_undoStack.canRedo())
        return;
    const bool replaying = std::exchange(m_replaying, true);
    m_undoStack.redo();
    m_replaying = replaying;
}

void AppState::record(const QString& text, std::function<void()> undo, std::function<void()> redo)
{
    if (m_replaying)
        return;
    // The stack owns the command from here, and pushing discards commands that were undone but not
    // redone.
    m_undoStack.push(new StateCommand(text, std::move(undo), std::move(redo)));
}

void AppState::recordCollections(const QString& text, const QList<FontCollection>& before)
{
    // Call this after the change is made: the current list is taken as the state that redo returns
    // to. Both lists are kept whole, so a replay replaces every collection, not just the edited
    // one.
    const QList<FontCollection> after = m_collections;
    const auto restore = [this](const QList<FontCollection>& collections) {
        setCollections(collections);
        // The restored list may no longer hold the selected collection; the selection then moves
        // to a source instead of pointing at nothing.
        if (m_sidebarSelection && m_sidebarSelection->kind == SidebarItem::Kind::collection && !selectedCollection())
            selectFirstSource();
        m_persistenceService->saveCollections(m_collections);
    };
    record(text, [restore, before] { restore(before); }, [restore, after] { restore(after); });
}

void AppState::recordActivation(const QString& text, const QList<QString>& changed, bool activated)
{
    // Without this, an operation that changed nothing would leave an undo step with no effect.
    if (changed.isEmpty())
        return;
    record(text, [this, changed, activated] { replayActivation(changed, !activated); },
           [this, changed, activated] { replayActivation(changed, activated); });
}

QCoro::Task<> AppState::replayActivation(QList<QString> paths, bool activate)
{
    if (m_isProcessing)
        co_return;
    QPointer<AppState> self(this);
    // Only this copy is filtered; paths stays complete so that files skipped here still count as
    // missed below.
    QList<QString> wanted = paths;
    // A file that is gone or no longer a font since cannot be brought back; that is said
    // rather than guessed at.
    if (activate)
        wanted.removeIf([&](const QString& path) { return !SystemFiles::exists(path); });
    const QString label = activate ? QStringLiteral("Activating") : QStringLiteral("Deactivating");
    co_await batchProcess(fontNodes(wanted), activate, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    QList<QString> missed;
    for (const QString& path : std::as_const(paths)) {
        // Compares the outcome with what was asked. If five fonts are to be activated and one file
        // is gone, that path is absent from the set, and the message says 1 of 5.
        if (m_activatedFonts.contains(path) != activate)
            missed.append(path);
    }
    if (!missed.isEmpty())
        Console::reportFailure(tr("Could not restore %1 of %2 fonts, their files changed: ").arg(missed.size()).arg(paths.size()),
                               someOf(missed));
}

void AppState::recordActivationSince(const QString& activateText, const QString& deactivateText,
                                     const QSet<QString>& before)
{
    QList<QString> changed;
    bool activated = false;
    for (const QString& path : m_activatedFonts) {
        if (!before.contains(path))
            changed.append(path);
    }
    if (!changed.isEmpty()) {
        activated = true;
    } else {
        // Removals are looked for only when nothing was added. With a and b active before and only
        // a now, changed is b and activated is false, so undo activates b again. Equal sets leave
        // changed empty, and recordActivation() records nothing.
        for (const QString& path : before) {
            if (!m_activatedFonts.contains(path))
                changed.append(path);
        }
    }
    recordActivation(activated ? activateText : deactivateText, changed, activated);
}
