// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUndoCommand>

#include <utility>

// A command on the state's undo stack. It is pushed after its operation is done, so the
// stack's first redo() (which QUndoStack::push() calls) does nothing; every later undo()
// and redo() replays the change backward or forward through the state.
//
// A replay that finds the files it would act on changed since does not guess: it leaves
// them and says in one line what it could not restore.
class StateCommand : public QUndoCommand
{
public:
    explicit StateCommand(const QString& text)
        : QUndoCommand(text)
    {
    }

    void undo() final { replay(false); }
    void redo() final
    {
        if (std::exchange(m_pushed, false))
            return;
        replay(true);
    }

protected:
    virtual void replay(bool forward) = 0;

private:
    bool m_pushed = true;
};
