// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/panerowlayout.h"
#include "ui/kit/rowbuttonclicks.h"

#include <QStyledItemDelegate>

// The common part of the member and search result delegates: the row height, the
// layout, and the clicks on the activation button and on a trailing button (when the
// row has one), reported as requests. Subclasses paint and name their tooltips.
//
// Models used with it give the activation state as an int in activationRole. The view
// sets keyboardCurrentState in the options it gives (initViewItemOption) while its
// current row was reached with the keyboard; the current row is then marked.
class PaneRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneRowDelegate)

public:
    static constexpr QStyle::StateFlag keyboardCurrentState = QStyle::State_KeyboardFocusChange;

    PaneRowDelegate(int activationRole, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    PaneRowLayout layoutFor(const QRect& row, const QModelIndex& index) const;
    // Whether a point of the row lies on one of its buttons (where a click is not a
    // click on the row).
    bool isOnButton(const QRect& row, const QModelIndex& index, const QPoint& point) const;
    // Reports an activation request, unless the row's button does nothing; whether it did.
    bool requestActivation(const QModelIndex& index);

Q_SIGNALS:
    void activationRequested(const QModelIndex& index);
    void trailingRequested(const QModelIndex& index);

protected:
    // The hover band, also behind the current row while it was reached by keyboard.
    static void paintBackground(QPainter* painter, const QStyleOptionViewItem& option);
    // The size of the trailing part of this row; (0, 0) for none.
    virtual QSize trailingSize(const QModelIndex& index) const = 0;
    virtual bool trailingIsButton() const = 0;
    // Tooltips of the parts; empty for none.
    virtual QString trailingToolTip(const QModelIndex& index) const;
    virtual QString iconToolTip(const QModelIndex& index) const;
    // Whether the activation button does anything for this row.
    virtual bool activationEnabled(const QModelIndex& index) const;

private:
    int m_activationRole;
    RowButtonClicks m_clicks;
};
