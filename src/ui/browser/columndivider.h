// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A line 1 wide in the separator colour: vertical between browser columns, horizontal
// under the breadcrumb bar.
class ColumnDivider final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnDivider)

public:
    explicit ColumnDivider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~ColumnDivider() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
