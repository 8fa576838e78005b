// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/visibilitystrip.h"

#include "state/appstate.h"
#include "ui/kit/counttext.h"
#include "ui/kit/typography.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows one line about the fonts that other applications see differently than intended, taken from
// AppState's problem list. The visibilityProblemsChanged signal leads to update(), which rereads
// the list and sets text, tooltip and visibility; the button only asks the state to dismiss, so
// the strip keeps no copy of its own.
constexpr int rowMargin = 8;

} // namespace

VisibilityStrip::VisibilityStrip(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , label(new QLabel(this))
    , dismiss(new QPushButton(tr("Dismiss"), this))
{
    setObjectName(QStringLiteral("visibilityStrip"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(rowMargin, rowMargin / 2, rowMargin, rowMargin / 2);
    line->setSpacing(8);
    label->setFont(Typography::font(Typography::Style::caption));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dismiss->setAccessibleName(tr("Dismiss the fonts other applications do not see"));
    line->addWidget(label, 1);
    line->addWidget(dismiss);
    connect(dismiss, &QPushButton::clicked, &state, &AppState::dismissVisibilityProblems);
    connect(&state, &AppState::visibilityProblemsChanged, this, &VisibilityStrip::update);
    // The signal reports later changes only, so this first call picks up problems already in the
    // state and hides an empty strip.
    update();
}

VisibilityStrip::~VisibilityStrip() = default;

QString VisibilityStrip::currentText() const
{
    // An empty list gives an empty string, which also keeps first() below from being called on
    // nothing.
    const QList<VisibilityProblem>& problems = state.visibilityProblems();
    if (problems.isEmpty())
        return {};
    const VisibilityProblem& first = problems.first();
    const QString name = QFileInfo(first.path).fileName();
    const int count = int(problems.size());
    const QString what = CountText::withEnglishPlural(
        first.shouldBeListed ? tr("%n font(s) not seen by other applications", nullptr, count)
                             : tr("%n font(s) still seen by other applications", nullptr, count),
        count);
    // The three-argument arg() replaces all places in one pass, so a file name containing "%3" is
    // not substituted again.
    return tr("%1. %2: %3.").arg(what, name, first.reason);
}

void VisibilityStrip::update()
{
    label->setText(currentText());
    label->setToolTip(state.visibilityProblems().isEmpty() ? QString() : state.visibilityProblems().first().path);
    setVisible(!state.visibilityProblems().isEmpty());
}
