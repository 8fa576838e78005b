// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/pathlistview.h"

#include <memory>

class AppState;
class FamilyFaceLoader;
class FamilyNameOutlines;
class FontResultDelegate;
class FontResultModel;
class MenuActionHandler;
class SampleRenderer;

// The families and faces the font search found. Rows can be selected several at once
// (Shift and Ctrl clicks, Shift with the arrows, Ctrl+A); the activation button of a
// selected row, Space, the context menu and a drag act on the whole selection, other
// rows' buttons on their own row.
//
// A click on a family shows or hides its faces (as do Right and Left); a click on a
// face leaves the search and opens the face in the browser; Return opens the current
// row (a family by its most regular face); Space toggles the selection's activation;
// Escape ends the search.
class FontResultListView final : public PathListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontResultListView)

public:
    // menus may be null: the rows then have no context menu.
    FontResultListView(AppState& state, MenuActionHandler* menus, QWidget* parent = nullptr);
    ~FontResultListView() override;

    FontResultModel* resultModel() const { return m_model; }
    // The rows the buttons and the menu act on for a row: the selection when the row is
    // in it, else the row alone.
    QList<int> rowsFor(int row) const;
    // Opens the row in the browser (a family by its most regular face).
    void openRow(int row);

Q_SIGNALS:
    // Up was pressed on the first row.
    void leftAtTop();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void toggleRows(const QList<int>& rows);

    AppState& m_state;
    MenuActionHandler* m_menus;
    std::unique_ptr<SampleRenderer> m_renderer;
    std::unique_ptr<FamilyNameOutlines> m_outlines;
    FamilyFaceLoader* m_loader;
    FontResultModel* m_model;
};
