// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/mainmenus.h"

#include "state/appstate.h"
#include "ui/window/documentfontschooser.h"
#include "ui/window/fontfolderchooser.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QUndoStack>

namespace {

enum class TextCommand { undo, redo, cut, copy, paste, selectAll };

template<typename Editor>
void apply(Editor* editor, TextCommand command)
{
    switch (command) {
    case TextCommand::undo: editor->undo(); break;
    case TextCommand::redo: editor->redo(); break;
    case TextCommand::cut: editor->cut(); break;
    case TextCommand::copy: editor->copy(); break;
    case TextCommand::paste: editor->paste(); break;
    case TextCommand::selectAll: editor->selectAll(); break;
    }
}

// The window's focus widget, not the application's: while the menu is open the menu
// itself holds the keyboard. Any other focused widget gets the command's key, so a list
// keeps its own Select All or Copy although the window's shortcut took the key first.
//
// A key press sent by the program is offered to the window's shortcuts first, as a typed
// one is; sender, the item whose shortcut took the key, is switched off while its key is
// passed on, or it would take the key again, without end.
void applyToFocused(QWidget* window, TextCommand command, const QKeySequence& key, QAction* sender = nullptr)
{
    QWidget* focused = window->focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        apply(line, command);
    } else if (auto* text = qobject_cast<QTextEdit*>(focused)) {
        apply(text, command);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        apply(plain, command);
    } else if (focused && !key.isEmpty()) {
        const QKeyCombination combination = key[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        const bool enabled = sender && sender->isEnabled();
        if (sender)
            sender->setEnabled(false);
        QCoreApplication::sendEvent(focused, &press);
        if (sender)
            sender->setEnabled(enabled);
    }
}

bool isTextField(QWidget* widget)
{
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
}

QAction* addItem(QMenu* menu, const QString& text, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

namespace MainMenus {

QMenu* buildFileMenu(QWidget* window, AppState& state, std::function<void()> newCollection)
{
    if (!newCollection)
        newCollection = [&state] { state.createCollection(QMenu::tr("New Collection")); };
    auto* menu = new QMenu(QMenu::tr("&File"), window);
    // "Add Font Folder..." ends in three full stops, not an ellipsis character.
    QObject::connect(addItem(menu, QMenu::tr("Add Font Folder..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
                     &QAction::triggered, window, [window, &state] { addFontFolders(window, state); });
    QObject::connect(menu->addAction(QMenu::tr("Activate Fonts for Document…")), &QAction::triggered, window,
                     [window, &state] { activateFontsForDocuments(window, state); });
    QObject::connect(addItem(menu, QMenu::tr("New Collection"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
                     &QAction::triggered, window, newCollection);
    menu->addSeparator();
    QObject::connect(addItem(menu, QMenu::tr("Refresh Sources"), QKeySequence(Qt::CTRL | Qt::Key_R)),
                     &QAction::triggered, window, [&state] { state.refreshFileSystem(); });
    menu->addSeparator();
    QAction* quit = addItem(menu, QMenu::tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    QObject::connect(quit, &QAction::triggered, window, &QWidget::close);
    return menu;
}

QMenu* buildEditMenu(QWidget* window, AppState& state)
{
    auto* menu = new QMenu(QMenu::tr("&Edit"), window);
    const struct {
        const char* text;
        QKeySequence::StandardKey key;
        TextCommand command;
    } standard[] = {
        {QT_TRANSLATE_NOOP("QMenu", "&Undo"), QKeySequence::Undo, TextCommand::undo},
        {QT_TRANSLATE_NOOP("QMenu", "&Redo"), QKeySequence::Redo, TextCommand::redo},
        {nullptr, QKeySequence::UnknownKey, TextCommand::undo},
        {QT_TRANSLATE_NOOP("QMenu", "Cu&t"), QKeySequence::Cut, TextCommand::cut},
        {QT_TRANSLATE_NOOP("QMenu", "&Copy"), QKeySequence::Copy, TextCommand::copy},
        {QT_TRANSLATE_NOOP("QMenu", "&Paste"), QKeySequence::Paste, TextCommand::paste},
        {QT_TRANSLATE_NOOP("QMenu", "Select &All"), QKeySequence::SelectAll, TextCommand::selectAll},
    };
    for (const auto& item : standard) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QMenu::tr(item.text));
        action->setShortcuts(item.key);
        const TextCommand command = item.command;
        const QKeySequence key(item.key);
        if (command == TextCommand::undo || command == TextCommand::redo) {
            // A text field keeps its own undo while it has the focus; everywhere else
            // Undo and Redo take back the library's last change.
            const bool isUndo = command == TextCommand::undo;
            QObject::connect(action, &QAction::triggered, window, [window, &state, command, key, isUndo] {
                if (isTextField(window->focusWidget()))
                    applyToFocused(window, command, key);
                else if (isUndo)
                    state.undo();
                else
                    state.redo();
            });
            QObject::connect(menu, &QMenu::aboutToShow, action, [window, &state, action, isUndo] {
                const QUndoStack& stack = state.undoStack();
                const bool text = isTextField(window->focusWidget());
                const bool can = isUndo ? stack.canUndo() : stack.canRedo();
                // The shortcut works while the menu is closed, so the item is never
                // disabled; the state refuses what it cannot do.
                if (text || !can) {
                    action->setText(isUndo ? QMenu::tr("&Undo") : QMenu::tr("&Redo"));
                    return;
                }
                action->setText((isUndo ? QMenu::tr("Undo %1") : QMenu::tr("Redo %1"))
                                    .arg(isUndo ? stack.undoText() : stack.redoText()));
            });
            continue;
        }
        QObject::connect(action, &QAction::triggered, window,
                         [window, command, key, action] { applyToFocused(window, command, key, action); });
    }
    menu->addSeparator();
    QAction* deactivate = addItem(menu, QMenu::tr("Deactivate All Fonts"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    QObject::connect(deactivate, &QAction::triggered, window, [&state] {
        // The batch runs on as its own task; the state refuses it while busy.
        state.deactivateAllFonts();
    });
    return menu;
}

} // namespace MainMenus
