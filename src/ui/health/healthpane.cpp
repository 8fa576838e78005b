// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/healthpane.h"

#include "state/appstate.h"
#include "ui/health/healthlistview.h"
#include "ui/health/healthmodel.h"
#include "ui/kit/counttext.h"
#include "ui/kit/divider.h"
#include "ui/kit/emptystatepanel.h"
#include "ui/kit/rolelabel.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Builds the page for one health list: a heading, a divider and a stack that holds either the
// empty state or the list. The constructor picks the texts once, by kind. After that only the
// summary line and the stacked page change: refresh() reads the group count from the list's model,
// once at construction and again at each libraryHealthChanged.
constexpr int headingInset = 20;
constexpr int headingSpacing = 4;

struct Texts
{
    QString title;
    QString explanation;
    QString emptyTitle;
    QString emptyDescription;
};

// Any kind other than duplicates and versions gets the conflict texts, whereas refresh() tests for
// conflicts by name. A further kind has to be handled in both places.
Texts textsOf(SidebarItem::Kind kind)
{
    switch (kind) {
    case SidebarItem::Kind::duplicates:
        return {HealthPane::tr("Duplicates"),
                HealthPane::tr("Files with identical contents in more than one place. Quillery never deletes any of them."),
                HealthPane::tr("No Duplicates"), HealthPane::tr("No two font files in your sources have the same contents.")};
    case SidebarItem::Kind::versions:
        return {HealthPane::tr("Versions"),
                HealthPane::tr("Fonts found with one name in files of different contents, the newest first."),
                HealthPane::tr("No Versions"), HealthPane::tr("No font is in your sources in more than one version.")};
    default:
        return {HealthPane::tr("Conflicts"),
                HealthPane::tr("Active fonts whose family and style another active or installed font also has. "
                               "Applications get only one of them."),
                HealthPane::tr("No Conflicts"), HealthPane::tr("Every active font is the only one with its name.")};
    }
}

} // namespace

// Members are initialised in the order the header declares them, so m_body must stay declared
// before m_empty and m_list, which take it as their parent.
HealthPane::HealthPane(AppState& state, SidebarItem::Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_kind(kind)
    , m_title(new RoleLabel(textsOf(kind).title, Typography::Style::title2, RoleLabel::Role::primary, this))
    , m_summary(new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, this))
    , m_body(new QStackedWidget(this))
    , m_empty(new EmptyStatePanel({Icons::Symbol::checkCircle, 40, EmptyStatePanel::Tone::secondary, 0.5,
                                   Typography::Style::headline},
                                  textsOf(kind).emptyTitle, textsOf(kind).emptyDescription, m_body))
    , m_list(new HealthListView(state, kind, m_body))
{
    setAccessibleName(textsOf(kind).title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QVBoxLayout;
    heading->setContentsMargins(headingInset, headingInset / 2 + 4, headingInset, headingInset / 2);
    heading->setSpacing(headingSpacing);
    heading->addWidget(m_title);
    auto* explanation = new RoleLabel(textsOf(kind).explanation, Typography::Style::caption, RoleLabel::Role::secondary, this);
    explanation->setWordWrap(true);
    heading->addWidget(explanation);
    heading->addWidget(m_summary);
    column->addLayout(heading);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(m_body, 1);

    // The order of these two calls fixes the page numbers that isEmptyStateShown() and refresh()
    // use: 0 is the empty state, 1 the list.
    m_body->addWidget(centredPage(m_empty, m_body));
    m_body->addWidget(m_list);
    setFocusProxy(m_list);

    // Direct connections run in the order they were made. A connection the list makes while it is
    // constructed therefore comes before this one, and refresh() relies on the model's group count
    // being current when it runs.
    connect(&state, &AppState::libraryHealthChanged, this, &HealthPane::refresh);
    refresh();
}

HealthPane::~HealthPane() = default;

bool HealthPane::isEmptyStateShown() const
{
    return m_body->currentIndex() == 0;
}

// Returns the text last set, even while refresh() keeps the label hidden because there are no
// groups.
QString HealthPane::summaryText() const
{
    return m_summary->text();
}

void HealthPane::refresh()
{
    const int groups = m_list->healthModel()->groupCount();
    m_summary->setText(m_kind == SidebarItem::Kind::conflicts
                           ? CountText::withEnglishPlural(tr("%n name(s) with more than one file", nullptr, groups), groups)
                           : CountText::withEnglishPlural(tr("%n group(s)", nullptr, groups), groups));
    // With 0 groups the summary is hidden and page 0 shows; from 1 group on, the summary and page
    // 1 show.
    m_summary->setVisible(groups > 0);
    m_body->setCurrentIndex(groups > 0 ? 1 : 0);
}
