// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/indexingstrip.h"

#include "state/appstate.h"
#include "ui/kit/divider.h"
#include "ui/kit/typography.h"
#include "ui/window/busyindicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int rowMargin = 8;

} // namespace

IndexingStrip::IndexingStrip(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , row(new QWidget(this))
{
    setObjectName(QStringLiteral("indexingStrip"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    line->setSpacing(6);
    auto* spinner = new BusyIndicator(row);
    auto* label = new QLabel(text(), row);
    label->setFont(Typography::font(Typography::Style::caption));
    line->addStretch();
    line->addWidget(spinner);
    line->addWidget(label);
    line->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row);
    column->addWidget(new Divider(Qt::Horizontal, this));

    row->setVisible(state.isIndexing());
    connect(&state, &AppState::isIndexingChanged, this, [this] { row->setVisible(this->state.isIndexing()); });
}

IndexingStrip::~IndexingStrip() = default;

QString IndexingStrip::text()
{
    return tr("Updating font library\u2026");
}

bool IndexingStrip::isShowingProgress() const
{
    return !row->isHidden();
}
