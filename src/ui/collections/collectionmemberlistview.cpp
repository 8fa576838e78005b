// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/collections/collectionmemberlistview.h"

#include "model/fileurl.h"
#include "state/appstate.h"
#include "ui/collections/collectionmemberdelegate.h"
#include "ui/collections/collectionmembermodel.h"
#include "ui/kit/rowcontextmenu.h"
#include "ui/menus/contextmenus.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVariantAnimation>

#include <QCoroTask>

// Shows the rows of CollectionMemberModel and turns what the user does to them into calls on
// AppState. The list never edits the model: a change goes to the state, and the model reloads when
// the state reports it. Removing a single row takes time, from animateRemoval through the
// animation to finishRemoval, with m_removal and m_removingPath holding what is pending. Only one
// row can be leaving at a time, so a further removal or a change of collection first completes the
// pending one.
CollectionMemberListView::CollectionMemberListView(AppState& state, MenuActionHandler& menuHandler, QWidget* parent)
    : PathListView(new CollectionMemberDelegate, CollectionMemberModel::PathRole, parent)
    , m_state(state)
    , m_menuHandler(menuHandler)
    , m_model(new CollectionMemberModel(state, this))
    , m_delegate(static_cast<CollectionMemberDelegate*>(rowDelegate()))
{
    setAccessibleName(tr("Collection members"));
    setModel(m_model);
    selectSeveralRows();
    connect(m_delegate, &PaneRowDelegate::activationRequested, this, &CollectionMemberListView::toggle);
    connect(m_delegate, &PaneRowDelegate::trailingRequested, this, &CollectionMemberListView::animateRemoval);
    connect(this, &PathListView::rowClicked, this, &CollectionMemberListView::open);
}

CollectionMemberListView::~CollectionMemberListView()
{
    // The window replaces the pane when the selection moves; a row still on its way
    // out was asked to go, so it goes. Later, from the event loop: the state's change
    // signals must not reach the panes being torn down around this list.
    if (!m_removal)
        return;
    // The animation is a child of this list and outlives this destructor's body, so its signals
    // are cut before they could call into a half-destroyed list.
    m_removal->disconnect(this);
    const int row = m_model->rowOf(m_removingPath);
    // The member may have left the collection by another way during the animation; then nothing is
    // left to do.
    if (row < 0)
        return;
    // The id and the member are copied because the model is gone by the time the queued call runs.
    // The state is the call's context object, so Qt drops the call if the state is destroyed
    // first.
    const QUuid collectionId = m_model->collectionId();
    const CollectionMember member = m_model->memberAt(row);
    AppState* state = &m_state;
    QMetaObject::invokeMethod(
        state, [state, collectionId, member] { state->removeFromCollection(collectionId, member); },
        Qt::QueuedConnection);
}

void CollectionMemberListView::setCollectionId(const QUuid& id)
{
    // Has to come before the model gets the new id: finishRemoval takes both the collection and
    // the row from the model, and would otherwise look for the leaving path in the wrong
    // collection.
    if (m_removal)
        finishRemoval();
    m_model->setCollectionId(id);
}

QList<CollectionMember> CollectionMemberListView::membersActedOn(const QModelIndex& index) const
{
    // Members are collected by value, so the result stays usable after the model resets.
    QList<CollectionMember> members;
    for (const QModelIndex& row : rowsActedOn(index))
        members.append(m_model->memberAt(row.row()));
    return members;
}

void CollectionMemberListView::toggle(const QModelIndex& index)
{
    // The clicked row decides first: if it is missing, nothing is toggled, even when other
    // selected rows exist. With an existing row clicked among three selected, one of them missing,
    // two nodes are toggled.
    if (!index.isValid() || !index.data(CollectionMemberModel::ExistsRole).toBool())
        return;
    // A missing member of the selection has nothing to activate.
    QList<FontNode> nodes;
    for (const QModelIndex& row : rowsActedOn(index)) {
        if (!row.data(CollectionMemberModel::ExistsRole).toBool())
            continue;
        const CollectionMember member = m_model->memberAt(row.row());
        nodes.append(FontNode::fromPath(FileUrl::normalized(member.path), member.isDirectory));
    }
    // A QCoro task starts when it is called and runs on after its Task object is dropped, so the
    // list doesn't wait for the outcome.
    QCoro::Task<> task = m_state.toggleActivation(nodes);
    Q_UNUSED(task);
}

void CollectionMemberListView::open(const QModelIndex& index)
{
    if (index.isValid())
        m_state.navigateToMember(m_model->memberAt(index.row()));
}

void CollectionMemberListView::animateRemoval(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The remove button of a selected row takes the whole selection out, at once.
    const QList<CollectionMember> members = membersActedOn(index);
    if (members.size() > 1) {
        if (m_removal)
            finishRemoval();
        m_state.removeFromCollection(m_model->collectionId(), members);
        return;
    }
    if (m_removal)
        finishRemoval();
    m_removingPath = m_model->memberAt(index.row()).path;
    // Rows have one height except the leaving one while it collapses. Laying out rows of
    // different heights measures every row, so a long list only fades the row out.
    const bool collapse = m_model->rowCount() <= collapseLimit;
    // With uniform sizes the view measures one row and uses that for the rest, so the shrinking
    // height would go unseen. 400 rows still collapse, 401 only fade; finishRemoval turns uniform
    // sizes on again.
    if (collapse)
        setUniformItemSizes(false);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(removalMilliseconds);
    // Fast at first, then slowing: after 90 of the 180 milliseconds the progress is already 1 -
    // 0.5 * 0.5 * 0.5 = 0.875.
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, collapse](const QVariant& value) {
        m_delegate->setLeaving(m_removingPath, value.toReal(), collapse);
        // A changed height moves the rows below, which takes a new layout; a fade alone needs just
        // a repaint.
        if (collapse)
            scheduleDelayedItemsLayout();
        else
            viewport()->update();
    });
    connect(animation, &QVariantAnimation::finished, this, &CollectionMemberListView::finishRemoval);
    m_removal = animation;
    // The animation deletes itself once stopped. m_removal is a QPointer and turns null then, so
    // it can't dangle.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Ends a removal both when the animation has run out and when something cuts it short. The pending
// state is cleared and the view put back to normal before the state is changed, because that
// change can send signals back to this list, which must then find no removal under way.
void CollectionMemberListView::finishRemoval()
{
    if (m_removal) {
        QVariantAnimation* animation = m_removal;
        m_removal = nullptr;
        // Disconnected before it is stopped, so no signal from it can lead into this method a
        // second time.
        animation->disconnect(this);
        animation->stop();
    }
    const QString path = std::exchange(m_removingPath, QString());
    m_delegate->clearLeaving();
    setUniformItemSizes(true);
    // The row is looked up again by path, since a reload during the animation may have moved it.
    // If the path is gone, rowOf gives -1 and no removal is asked for.
    const int row = m_model->rowOf(path);
    if (row >= 0)
        m_state.removeFromCollection(m_model->collectionId(), m_model->memberAt(row));
}

std::unique_ptr<QMenu> CollectionMemberListView::contextMenuFor(const QModelIndex& index)
{
    // A click beside the rows has no member to act on, so there is no menu.
    if (!index.isValid())
        return nullptr;
    return buildCollectionMemberContextMenu(m_menuHandler, membersActedOn(index), m_model->collectionId(), m_state);
}

void CollectionMemberListView::contextMenuEvent(QContextMenuEvent* event)
{
    showRowContextMenu(this, event, [this](const QModelIndex& index) { return contextMenuFor(index); });
}
