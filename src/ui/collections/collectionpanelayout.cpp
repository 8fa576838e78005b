// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/collectionpanelayout.h"

#include "ui/kit/divider.h"
#include "ui/kit/emptystatepanel.h"

#include <QStackedWidget>
#include <QVBoxLayout>

// Stacks the pane's parts without gaps, with the body taking all spare height; the empty state
// must be added before the list, since the panes switch between them by index.
void layOutCollectionPane(QWidget& pane, QWidget* header, QStackedWidget* body, QWidget* emptyState, QWidget* list)
{
    auto* column = new QVBoxLayout(&pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new Divider(Qt::Horizontal, &pane));
    column->addWidget(body, 1);
    body->addWidget(centredPage(emptyState, body));
    body->addWidget(list);
}
