// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/panes.h"

#include "state/appstate.h"
#include "ui/window/welcomepanel.h"

#include <QLabel>

namespace {

// Stands in for a pane that is not part of this build yet.
QWidget* placeholder(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(name);
    return label;
}

} // namespace

namespace Panes {

QWidget* createSidebar(AppState&, MenuActionHandler&, QWidget* parent)
{
    return placeholder(QStringLiteral("sidebar"), parent);
}

QWidget* createDetail(DetailPane pane, AppState& state, MenuActionHandler&, QWidget* parent)
{
    switch (pane) {
    case DetailPane::searchResults:
        return placeholder(QStringLiteral("searchResults"), parent);
    case DetailPane::browser:
        return placeholder(QStringLiteral("columnBrowser"), parent);
    case DetailPane::collection:
        return placeholder(QStringLiteral("collectionDetail"), parent);
    case DetailPane::welcome:
        break;
    }
    return new WelcomePanel(state, parent);
}

} // namespace Panes
