// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/panerowdelegate.h"

// Paints a search hit from SearchResultModel's roles: the activation button, the folder
// in its licence colour, the folder's name and font count (with the parent path when
// another hit has the same name), and the source badge.
class SearchResultDelegate final : public PaneRowDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchResultDelegate)

public:
    explicit SearchResultDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The second line of a row of that width: the count, then the parent path (when
    // given) elided in the middle, or left out when there is no room for it.
    static QString detailLine(const QString& count, const QString& parentPath, int width);

protected:
    QSize trailingSize(const QModelIndex& index) const override;
    bool trailingIsButton() const override { return false; }
};
