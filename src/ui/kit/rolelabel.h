// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/typography.h"

#include <QLabel>

// A label in one text style and one colour role, which follows the palette: after a
// switch between light and dark it takes the new role colour.
class RoleLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoleLabel)

public:
    enum class Role { primary, secondary, tertiary };

    explicit RoleLabel(const QString& text, Typography::Style style, Role role,
                       QWidget* parent = nullptr);
    RoleLabel(const QString& text, const QFont& font, Role role, QWidget* parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyRole();

    // What a wrapping text's heights were laid out for, and the heights. One layout
    // pass asks for the same few widths many times (the minimum and the preferred height
    // of every box around the label); each asking would lay the text out again.
    struct WrapKey
    {
        QString text;
        QFont font;
        QMargins margins;
        int margin;
        int indent;
        Qt::Alignment alignment;
        Qt::TextFormat format;
        bool operator==(const WrapKey&) const = default;
    };
    WrapKey wrapKey() const;

    Role m_role;
    bool m_applying = false;
    mutable WrapKey m_wrapKey;
    mutable QList<QPair<int, int>> m_wrapHeights;   // width, height
};
