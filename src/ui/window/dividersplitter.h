// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSplitter>

// A splitter whose handles are a hairline in the separator colour instead of the style's
// grip. The splitter itself widens so thin a handle's grip area over its neighbours.
class DividerSplitter final : public QSplitter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DividerSplitter)

public:
    static constexpr int lineWidth = 1;

    explicit DividerSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~DividerSplitter() override;

protected:
    QSplitterHandle* createHandle() override;
};
