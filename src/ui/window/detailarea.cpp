// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/detailarea.h"

#include "state/appstate.h"
#include "ui/window/indexingstrip.h"
#include "ui/window/panes.h"
#include "ui/window/visibilitystrip.h"

#include <QVBoxLayout>

// Keeps one detail pane in step with the application state, below two strips that stay in place.
// The constructor ties seven state signals to choose(), which asks chooseDetailPane() for the pane
// and compares the answer with the pane and collection id stored by the previous call. Only a
// difference replaces the widget, so repeated signals cost little.
DetailArea::DetailArea(AppState& state, MenuActionHandler& menus, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , menus(menus)
    , column(new QVBoxLayout(this))
    , strip(new IndexingStrip(state, this))
{
    setObjectName(QStringLiteral("detailArea"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addWidget(new VisibilityStrip(state, this));
    // The choice reads the query, the selection, the sources (a selected source that is
    // removed) and the collections (a selected collection that is deleted).
    connect(&state, &AppState::searchQueryChanged, this, &DetailArea::choose);
    connect(&state, &AppState::fontSearchOpenChanged, this, &DetailArea::choose);
    connect(&state, &AppState::sidebarSelectionChanged, this, &DetailArea::choose);
    connect(&state, &AppState::sourcesChanged, this, &DetailArea::choose);
    connect(&state, &AppState::collectionsChanged, this, &DetailArea::choose);
    connect(&state, &AppState::comparisonChanged, this, &DetailArea::choose);
    connect(&state, &AppState::smartCollectionsChanged, this, &DetailArea::choose);
    choose();
}

DetailArea::~DetailArea() = default;

void DetailArea::choose()
{
    // The collection kinds come back only after the matching selection tested true, so it can be
    // dereferenced below.
    const DetailPane next = chooseDetailPane(state);
    QUuid nextCollection;
    if (next == DetailPane::collection)
        nextCollection = state.selectedCollection()->id;
    else if (next == DetailPane::smartCollection)
        nextCollection = state.selectedSmartCollection()->id;
    // The id stays null for other panes: going from collection A to B rebuilds, while going from
    // one source to another keeps the browser. The first call has no widget and always builds.
    if (widget && next == pane && nextCollection == collectionId)
        return;

    // Read before hide(), which makes Qt move the focus off the old pane.
    QWidget* focused = window()->focusWidget();
    const bool hadFocus = widget && focused && widget->isAncestorOf(focused);
    if (widget) {
        column->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    pane = next;
    collectionId = nextCollection;
    widget = Panes::createDetail(pane, state, menus, this);
    column->addWidget(widget, 1);
    widget->show();
    // Keyboard users stay in the detail area when its pane is swapped under them.
    if (hadFocus)
        widget->setFocus(Qt::OtherFocusReason);
}
