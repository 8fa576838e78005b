// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/window/detailpane.h"

#include <QUuid>
#include <QWidget>

class AppState;
class IndexingStrip;
class MenuActionHandler;
class QVBoxLayout;

// The right-hand side of the window: the indexing strip on top and below it the one pane
// that chooseDetailPane() picks, rebuilt whenever the choice (or the collection shown)
// changes. Only the pane shown exists; the one replaced is deleted once control returns
// to the event loop, since the change may come from inside one of its own handlers.
class DetailArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetailArea)

public:
    DetailArea(AppState& state, MenuActionHandler& menus, QWidget* parent = nullptr);
    ~DetailArea() override;

    DetailPane currentPane() const { return pane; }
    QWidget* paneWidget() const { return widget; }
    IndexingStrip* indexingStrip() const { return strip; }

private:
    void choose();

    AppState& state;
    MenuActionHandler& menus;
    QVBoxLayout* column;
    IndexingStrip* strip;
    QWidget* widget = nullptr;
    DetailPane pane = DetailPane::welcome;
    QUuid collectionId;
};
