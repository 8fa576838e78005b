// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/indexingstrip.h"

#include "state/appstate.h"
#include "ui/kit/divider.h"
#include "ui/kit/typography.h"
#include "ui/window/busyindicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Shows a spinner and a status text while the library or the face index is being updated. Both
// state signals lead to updateRow(), which reads the state afresh and sets the row's visibility
// and text, so the order in which they arrive does not matter. The spinner needs no control of its
// own, since it sits in the row and runs only while that is visible.
constexpr int rowMargin = 8;

} // namespace

// The label takes row as its parent, so row must stay declared before label in the class.
IndexingStrip::IndexingStrip(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , row(new QWidget(this))
    , label(new QLabel(text(), row))
{
    setObjectName(QStringLiteral("indexingStrip"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    line->setSpacing(6);
    auto* spinner = new BusyIndicator(row);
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

    // The signals report only later changes, so the first state is read here.
    updateRow();
    connect(&state, &AppState::isIndexingChanged, this, &IndexingStrip::updateRow);
    connect(&state, &AppState::faceIndexProgressChanged, this, &IndexingStrip::updateRow);
}

void IndexingStrip::updateRow()
{
    const FaceIndexProgress& progress = state.faceIndexProgress();
    // An update that finds every file unchanged reads nothing and shows nothing.
    const bool reading = progress.updating && progress.done < progress.total;
    // A rescan shows the row whatever the counts are. The face index alone shows it at 3 of 10,
    // but not at 10 of 10 or 0 of 0.
    row->setVisible(state.isIndexing() || reading);
    label->setText(currentText());
}

QString IndexingStrip::currentText() const
{
    const FaceIndexProgress& progress = state.faceIndexProgress();
    // The rescan text goes before the counts when both run. It is also the answer when neither
    // runs, while the row is hidden.
    return state.isIndexing() || !progress.updating ? text() : faceIndexText(progress.done, progress.total);
}

QString IndexingStrip::faceIndexText(qint64 done, qint64 total)
{
    // Counts are grouped by the user's locale; the C locale would group nothing.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    return tr("Indexing fonts (%1 of %2)\u2026").arg(locale.toString(done), locale.toString(total));
}

IndexingStrip::~IndexingStrip() = default;

QString IndexingStrip::text()
{
    return tr("Updating font library\u2026");
}

bool IndexingStrip::isShowingProgress() const
{
    // isVisible() would be false whenever the window itself is not shown; isHidden() tells only
    // whether the row was hidden.
    return !row->isHidden();
}
