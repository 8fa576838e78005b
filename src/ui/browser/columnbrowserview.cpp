// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/columnbrowserview.h"

#include "state/appstate.h"
#include "ui/browser/breadcrumbbar.h"
#include "ui/kit/divider.h"
#include "ui/browser/singlecolumnview.h"
#include "ui/preview/fontpreviewview.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

// Stacks the breadcrumb bar, a divider and the column area, and is the one widget in this group
// that handles keys. Key presses become calls on the state or on the active column. The state's
// change signals then redraw the crumbs and columns, so nothing here updates them directly. Which
// column is active is worked out from the state at each key press, not stored. The state is held
// by reference and must outlive the view.
ColumnBrowserView::ColumnBrowserView(AppState& state, MenuActionHandler& menus, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_breadcrumbs(new BreadcrumbBar(state, this))
    , m_area(new ColumnArea(state, menus, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Font browser"));
    // Must come before the first apply(): each new column copies the area's focus proxy when it is
    // made, and that is how focus given to a column ends up here, where the keys are handled.
    m_area->setFocusProxy(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_breadcrumbs);
    layout->addWidget(new Divider(Qt::Horizontal, this));
    layout->addWidget(m_area, 1);
    m_area->setPreviewFactory([&state](const FontNode& font, QWidget* parent) -> QWidget* {
        return new FontPreviewView(state, font, parent);
    });

    // Every navigation operation assigns the columns last, after the path and the active
    // column; drawing then sees all three together. A path or an active column changed
    // on its own is drawn on the next turn of the event loop.
    connect(&state, &AppState::cachedColumnsChanged, m_area, &ColumnArea::apply);
    // If cachedColumnsChanged follows in the same turn, its direct apply() clears the pending flag
    // and the queued call does nothing.
    connect(&state, &AppState::navigationPathChanged, m_area, &ColumnArea::scheduleApply);
    connect(&state, &AppState::activeColumnIndexChanged, m_area, &ColumnArea::scheduleApply);
    connect(&state, &AppState::navigationPathChanged, m_breadcrumbs, &BreadcrumbBar::rebuild);
    connect(&state, &AppState::sidebarSelectionChanged, m_breadcrumbs, &BreadcrumbBar::rebuild);
    connect(&state, &AppState::sourcesChanged, m_breadcrumbs, &BreadcrumbBar::rebuild);
    connect(&state, &AppState::shouldFocusBrowserChanged, this, &ColumnBrowserView::takeFocusIfAsked);
    // The signals report only later changes, so what the state already holds is drawn here, after
    // the preview factory is set.
    m_area->apply();
}

ColumnBrowserView::~ColumnBrowserView() = default;

// Affects previews made from now on; one already on show stays while its font remains selected.
void ColumnBrowserView::setPreviewFactory(ColumnArea::PreviewFactory factory)
{
    m_area->setPreviewFactory(std::move(factory));
}

void ColumnBrowserView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        if (SingleColumnView* column = activeColumn())
            column->selectAllRows();
        event->accept();
        return;
    }
    // Comes before the modifier test below, which would pass Shift combinations on to the base
    // class.
    if (extendSelection(event)) {
        event->accept();
        return;
    }
    // Keypad keys carry a modifier of their own, which is ignored so that keypad arrows work like
    // the others.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        m_state.handleArrowUp();
        break;
    case Qt::Key_Down:
        m_state.handleArrowDown();
        break;
    case Qt::Key_Right:
        m_state.handleArrowRight();
        break;
    case Qt::Key_Space:
        if (SingleColumnView* column = activeColumn())
            column->toggleSelection();
        break;
    case Qt::Key_Left:
        // In the first column there is nothing further left, so focus goes to the sidebar through
        // a request in the state.
        if (m_state.activeColumnIndex() < 1) {
            clearFocus();
            m_state.setShouldFocusSidebar(true);
        } else {
            m_state.handleArrowLeft();
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (SingleColumnView* column = activeColumn())
            column->selectForKey(event->key());
        break;
    default: {
        SingleColumnView* column = activeColumn();
        const QString text = event->text();
        if (!column || text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()) {
            QWidget::keyPressEvent(event);
            return;
        }
        column->keyboardSearch(text);
        break;
    }
    }
    event->accept();
}

// Returns true when the key was one of its own, even if there was no column to act on.
bool ColumnBrowserView::extendSelection(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::ShiftModifier && modifiers != (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const int key = event->key();
    std::function<void()> move;
    SingleColumnView* column = activeColumn();
    if (key == Qt::Key_Up)
        move = [this] { m_state.handleArrowUp(); };
    else if (key == Qt::Key_Down)
        move = [this] { m_state.handleArrowDown(); };
    else if (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        move = [column, key] { column->selectForKey(key); };
    else
        return false;
    // The Home, End and Page moves use the column pointer, so a move is only handed over when
    // there is a column.
    if (column)
        column->extendSelection(modifiers, move);
    return true;
}

void ColumnBrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    // Secondary clicks reach the column under the pointer; this is the keyboard's way.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    if (SingleColumnView* column = activeColumn())
        column->showSelectionMenu();
}

// The index can point past the last column, as after a click on a font's crumb: with three
// columns, index 3 gives column 2. Null when there are no columns.
SingleColumnView* ColumnBrowserView::activeColumn() const
{
    const QList<SingleColumnView*> columns = m_area->columns();
    if (columns.isEmpty())
        return nullptr;
    return columns.at(qBound(0, m_state.activeColumnIndex(), int(columns.size()) - 1));
}

void ColumnBrowserView::takeFocusIfAsked()
{
    // The signal also reports the flag being cleared, which asks for nothing.
    if (!m_state.shouldFocusBrowser())
        return;
    setFocus(Qt::OtherFocusReason);
    m_state.setShouldFocusBrowser(false);
}
