// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A hairline of one device-independent pixel in the separator colour, horizontal (full
// width) or vertical (full height).
class Divider final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Divider)

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
};
