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

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyRole();

    Role m_role;
    bool m_applying = false;
};
