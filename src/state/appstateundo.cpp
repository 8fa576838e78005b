// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo: every undoable operation records what it changed as a command on the
// state's stack; undoing replays the opposite through the state's own steps, a batch as
// a batch with its progress. The commands of activation and of the collections' list
// live here; licence statuses, icons and sources in appstateundolibrary.cpp, drops with
// the drops.
#include "state/appstate.h"

#include "model/counttext.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "platform/systemfiles.h"
#include "state/statecommand.h"
#include "state/undotexts.h"

#include <QPointer>

#include <functional>

namespace {

// A change that two functions undo and redo.
class FunctionCommand final : public StateCommand
{
public:
    FunctionCommand(const QString& text, std::function<void()> undo, std::function<void()> redo)
        : StateCommand(text)
        , m_undo(std::move(undo))
        , m_redo(std::move(redo))
    {
    }

private:
    void replay(bool forward) override { forward ? m_redo() : m_undo(); }

    std::function<void()> m_undo;
    std::function<void()> m_redo;
};

QList<FontNode> fontNodes(const QList<QString>& paths)
{
    QList<FontNode> nodes;
    nodes.reserve(paths.size());
    for (const QString& path : paths)
        nodes.append(FontNode::fromPath(path, false));
    return nodes;
}

} // namespace

// Fonts that a batch activated or deactivated: replayed as a batch the other way.
class AppState::ActivationCommand final : public StateCommand
{
public:
    ActivationCommand(AppState& state, const QString& text, QList<QString> changed, bool activated)
        : StateCommand(text)
        , m_state(state)
        , m_changed(std::move(changed))
        , m_activated(activated)
    {
    }

private:
    void replay(bool forward) override { m_state.replayActivation(m_changed, forward == m_activated); }

    AppState& m_state;
    const QList<QString> m_changed;
    const bool m_activated;
};

// The list of collections before and after a change of names, members or the list.
class AppState::CollectionsCommand final : public StateCommand
{
public:
    CollectionsCommand(AppState& state, const QString& text, QList<FontCollection> before, QList<FontCollection> after)
        : StateCommand(text)
        , m_state(state)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

private:
    void replay(bool forward) override
    {
        m_state.setCollections(forward ? m_after : m_before);
        if (m_state.m_sidebarSelection && m_state.m_sidebarSelection->kind == SidebarItem::Kind::collection
            && !m_state.selectedCollection())
            m_state.selectFirstSource();
        m_state.m_persistenceService->saveCollections(m_state.m_collections);
    }

    AppState& m_state;
    const QList<FontCollection> m_before;
    const QList<FontCollection> m_after;
};

bool AppState::canUndoNow() const
{
    return !m_isProcessing && !m_isIndexing && m_runningDrops == 0;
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

void AppState::push(QUndoCommand* command)
{
    if (m_replaying) {
        delete command;
        return;
    }
    m_undoStack.push(command);
}

void AppState::record(const QString& text, std::function<void()> undo, std::function<void()> redo)
{
    push(new FunctionCommand(text, std::move(undo), std::move(redo)));
}

void AppState::recordCollections(const QString& text, const QList<FontCollection>& before)
{
    push(new CollectionsCommand(*this, text, before, m_collections));
}

void AppState::recordActivation(const QString& text, const QList<QString>& changed, bool activated)
{
    if (!changed.isEmpty())
        push(new ActivationCommand(*this, text, changed, activated));
}

QCoro::Task<> AppState::replayActivation(QList<QString> paths, bool activate)
{
    if (m_isProcessing)
        co_return;
    QPointer<AppState> self(this);
    QList<QString> wanted = paths;
    // A file that is gone since cannot be brought back; that is said rather than
    // guessed at.
    if (activate)
        wanted.removeIf([&](const QString& path) { return !SystemFiles::exists(path); });
    const QString label = activate ? QStringLiteral("Activating") : QStringLiteral("Deactivating");
    co_await batchProcess(fontNodes(wanted), activate, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    QList<QString> missed;
    for (const QString& path : std::as_const(paths)) {
        if (m_activatedFonts.contains(path) != activate)
            missed.append(path);
    }
    if (!missed.isEmpty())
        Console::reportFailure(CountText::withEnglishPlural(
                                   tr("Could not restore %1 of %n font(s), their files changed: ", nullptr, int(paths.size())),
                                   paths.size())
                                   .arg(missed.size()),
                               UndoTexts::someOf(missed));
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
