// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/smartcollectionview.h"

#include "model/fontnode.h"
#include "state/appstate.h"
#include "ui/collections/collectionheader.h"
#include "ui/collections/collectionpanelayout.h"
#include "ui/collections/smartmemberdelegate.h"
#include "ui/collections/smartmembermodel.h"
#include "ui/kit/counttext.h"
#include "ui/kit/emptystatepanel.h"
#include "ui/kit/pathlistview.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/menus/contextmenus.h"

#include <QMenu>
#include <QPointer>
#include <QStackedWidget>

#include <functional>

namespace {

// The member list, with the browser's menu for the font under a secondary click.
class MemberList final : public PathListView
{
public:
    using MenuBuilder = std::function<std::unique_ptr<QMenu>(const QModelIndex&)>;

    // Takes the menu as a function, so the list needs to know neither the state nor the pane; the
    // function runs on each context menu request and may return null.
    MemberList(MenuBuilder build, QWidget* parent)
        : PathListView(new SmartMemberDelegate, SmartMemberModel::PathRole, parent)
        , m_build(std::move(build))
    {
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { showRowContextMenu(this, event, m_build); }

private:
    MenuBuilder m_build;
};

} // namespace

// Shows the fonts a smart collection's search has found. Their number may not be known yet, so
// unlike a plain collection this one has three cases: not answered, answered with none, and
// answered with some. The id is the only thing stored here, and refresh and refreshHeader read the
// rest from the state. Members are font files, so each node is built with false for the directory
// flag.
SmartCollectionView::SmartCollectionView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_menuHandler(menuHandler)
    , m_header(new CollectionHeader(this))
    , m_body(new QStackedWidget(this))
    , m_empty(new EmptyStatePanel({Icons::Symbol::smartStack, 40, EmptyStatePanel::Tone::secondary, 0.5,
                                   Typography::Style::headline},
                                  tr("No Matching Fonts"),
                                  tr("No font in your sources matches this smart collection's search now.\n"
                                     "Fonts that match later appear here by themselves."),
                                  m_body))
    , m_model(new SmartMemberModel(state, this))
    , m_list(new MemberList([this](const QModelIndex& index) -> std::unique_ptr<QMenu> {
                                // Runs when a menu is asked for, not during construction, so it
                                // sees the rows and activation of that moment.
                                if (!index.isValid())
                                    return nullptr;
                                const FontNode node = FontNode::fromPath(m_model->pathAt(index.row()), false);
                                // The menu action holds the node by value and the state through a
                                // QPointer, and nothing of this pane. It therefore works after the
                                // pane is gone and does nothing once the state is.
                                const QPointer<AppState> appState(&m_state);
                                return buildNodeContextMenu(m_menuHandler, node, m_state.activationState(node), m_state,
                                                            [appState, node] {
                                                                if (appState)
                                                                    appState->toggleActivation(node);
                                                            });
                            },
                            m_body))
{
    setAccessibleName(tr("Smart collection"));
    m_list->setAccessibleName(tr("Smart collection members"));
    m_list->setModel(m_model);
    // Sets the page order that refresh and isEmptyStateShown rely on: 0 for the empty state, 1 for
    // the list.
    layOutCollectionPane(*this, m_header, m_body, m_empty, m_list);

    // The cast rests on MemberList passing a SmartMemberDelegate to its base; a delegate put in
    // its place must be a PaneRowDelegate too.
    auto* delegate = static_cast<PaneRowDelegate*>(m_list->itemDelegate());
    connect(delegate, &PaneRowDelegate::activationRequested, this, &SmartCollectionView::toggle);
    connect(m_list, &PathListView::rowClicked, this, &SmartCollectionView::open);
    connect(m_header, &CollectionHeader::toggleRequested, this, &SmartCollectionView::toggleAll);
    connect(&state, &AppState::smartCollectionsChanged, this, &SmartCollectionView::refresh);
    connect(&state, &AppState::smartCollectionMembersChanged, this, [this](const QUuid& id) {
        // The signal comes for whichever smart collection changed; news of the others would only
        // cause needless work here.
        if (id == m_collectionId)
            refresh();
    });
    // Activation changes the button but not which fonts match, so the page stays as it is.
    connect(&state, &AppState::activatedFontsChanged, this, &SmartCollectionView::refreshHeader);
    connect(&state, &AppState::isIndexingChanged, this, &SmartCollectionView::refreshHeader);
    refresh();
}

SmartCollectionView::~SmartCollectionView() = default;

void SmartCollectionView::setCollectionId(const QUuid& id)
{
    // Stored first, because refresh and the signal handler above both read it; the model gets the
    // same id, so header and rows speak of one collection.
    m_collectionId = id;
    m_model->setCollectionId(id);
    refresh();
}

bool SmartCollectionView::isEmptyStateShown() const
{
    return m_body->currentIndex() == 0;
}

void SmartCollectionView::refresh()
{
    // Until the first answer the list stays, empty, rather than claiming nothing matches.
    const bool known = m_state.hasSmartCollectionMembers(m_collectionId);
    // The empty page needs both a known answer and a count of 0. Not known gives page 1 with no
    // rows, known with 0 gives page 0, known with 5 gives page 1.
    m_body->setCurrentIndex(known && m_state.smartCollectionCount(m_collectionId) == 0 ? 0 : 1);
    refreshHeader();
}

void SmartCollectionView::refreshHeader()
{
    const std::optional<SmartCollection> collection = m_state.smartCollection(m_collectionId);
    CollectionIcon icon;
    // Set before the lookup, so the header keeps the smart icon even when no collection matches
    // the id.
    icon.smart = true;
    m_header->setIcon(icon);
    if (!collection) {
        m_header->setName(QString());
        m_header->setCountsText(QString());
        m_header->setAllActive(false);
        return;
    }
    m_header->setName(collection->name);
    // While the answer is outstanding the counts line stays blank, since "0 fonts" would read as a
    // result.
    m_header->setCountsText(m_state.hasSmartCollectionMembers(m_collectionId)
                                ? CountText::fonts(m_state.smartCollectionCount(m_collectionId))
                                : QString());
    // Only a fully active collection offers to deactivate; a partly active one offers to activate.
    m_header->setAllActive(m_state.smartCollectionActivationState(m_collectionId) == ActivationState::active);
}

void SmartCollectionView::toggleAll()
{
    // Hands over the id alone, without looking the collection up first as refreshHeader does.
    m_state.toggleSmartCollectionActivation(m_collectionId);
}

void SmartCollectionView::toggle(const QModelIndex& index)
{
    // The path is read from the model at the time of the click, so it belongs to the row as now
    // shown.
    if (index.isValid())
        m_state.toggleActivation(FontNode::fromPath(m_model->pathAt(index.row()), false));
}

void SmartCollectionView::open(const QModelIndex& index)
{
    if (index.isValid())
        m_state.navigateToMember(CollectionMember{m_model->pathAt(index.row()), false});
}
