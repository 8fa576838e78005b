// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/browser/columnarea.h"

#include <QWidget>

class AppState;
class BreadcrumbBar;
class MenuActionHandler;

// The column browser: the breadcrumb bar, a separator and the row of columns with the
// preview of the selected font. It draws the state's navigation fields and turns
// clicks and the arrow keys into the state's navigation operations.
//
// The browser takes the keyboard as a whole (clicking any column gives it focus) and
// draws no focus frame. Up, Down and Right go to the state; Left goes to the state
// too, except in the first column, where it hands the keyboard to the sidebar by
// raising shouldFocusSidebar. When the state raises shouldFocusBrowser the browser
// takes focus and lowers it. Beyond the arrows, and always in the active column: Home,
// End, Page Up and Page Down move the selection, typing a name's first letters selects
// it, Space toggles the selection's activation and the menu key (or Shift+F10) opens
// its menu. Shift with Up, Down, Home, End, Page Up or Page Down selects the rows from
// the anchor to the row the key moves to (Ctrl+Shift adds them), Ctrl+A selects the
// whole active column (see SingleColumnView).
class ColumnBrowserView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnBrowserView)

public:
    ColumnBrowserView(AppState& state, MenuActionHandler& menus, QWidget* parent = nullptr);
    ~ColumnBrowserView() override;

    // Replaces how the preview pane of a font is made (the snapshot tool and tests use
    // their own); takes effect for the next font selected.
    void setPreviewFactory(ColumnArea::PreviewFactory factory);

    BreadcrumbBar* breadcrumbBar() const { return m_breadcrumbs; }
    ColumnArea* columnArea() const { return m_area; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void takeFocusIfAsked();
    // The column the arrow keys move in, or null when there is none.
    SingleColumnView* activeColumn() const;
    // Shift (and Ctrl+Shift) with a moving key; false for any other key.
    bool extendSelection(QKeyEvent* event);

    AppState& m_state;
    BreadcrumbBar* m_breadcrumbs;
    ColumnArea* m_area;
};
