// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/icons.h"

#include <QAbstractButton>

// One crumb of the breadcrumb bar: a small icon and a one-line label on a flat face,
// with a rounded background while it is the current crumb. When the bar is too narrow
// the label is shortened at its end; it never wraps.
class BreadcrumbButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreadcrumbButton)

public:
    BreadcrumbButton(const QString& label, Icons::Symbol icon, bool isCurrent, QWidget* parent = nullptr);
    ~BreadcrumbButton() override;

    bool isCurrent() const { return m_isCurrent; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int contentHeight() const;
    int labelWidth(const QString& label) const;

    Icons::Symbol m_icon;
    bool m_isCurrent;

    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 3;
    static constexpr int spacing = 4;
    static constexpr int iconSize = 10;
    static constexpr int labelPixelSize = 12;
    static constexpr qreal cornerRadius = 5;
    static constexpr int minimumLabelCharacters = 3;
};
