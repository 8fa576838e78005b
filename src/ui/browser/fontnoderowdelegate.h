// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/rowbuttonclicks.h"

#include <QStyledItemDelegate>

// Paints the rows of a browser column from the roles of ColumnModel, with
// FontNodeRowPainter, and reports a click on a row's activation button as
// activationRequested(). Presses on the button are taken here, so the view does not
// treat them as a click on the row; every other event goes on to the view.
class FontNodeRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontNodeRowDelegate)

public:
    explicit FontNodeRowDelegate(QObject* parent = nullptr);
    ~FontNodeRowDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Over the button: what clicking it does ("Activate", "Deactivate", "Activate All");
    // over a name too long to show whole: the name.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Takes left-button presses on a row's button and the release that ends them (see
    // RowButtonClicks).
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    // The button was pressed and released over the same row.
    void activationRequested(const QModelIndex& index);

private:
    RowButtonClicks m_clicks;
};
