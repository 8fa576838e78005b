// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rolelabel.h"

#include "ui/kit/colors.h"

#include <QEvent>

RoleLabel::RoleLabel(const QString& text, Typography::Style style, Role role, QWidget* parent)
    : RoleLabel(text, Typography::font(style), role, parent)
{
}

RoleLabel::RoleLabel(const QString& text, const QFont& font, Role role, QWidget* parent)
    : QLabel(text, parent)
    , m_role(role)
{
    setFont(font);
    // Without an explicit role a label on a Base background draws with Text, which
    // applyRole() reads and therefore must not change.
    setForegroundRole(QPalette::WindowText);
    applyRole();
}

void RoleLabel::setRole(Role role)
{
    if (role == m_role)
        return;
    m_role = role;
    applyRole();
}

void RoleLabel::applyRole()
{
    // Setting our own palette sends a PaletteChange too; the flag keeps that one from
    // coming back here.
    m_applying = true;
    QPalette palette = this->palette();
    QColor color;
    switch (m_role) {
    case Role::primary: color = Colors::primaryText(palette); break;
    case Role::secondary: color = Colors::secondaryText(palette); break;
    case Role::tertiary: color = Colors::tertiaryText(palette); break;
    }
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
    m_applying = false;
}

RoleLabel::WrapKey RoleLabel::wrapKey() const
{
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), textFormat()};
}

int RoleLabel::heightForWidth(int width) const
{
    if (!wordWrap() || !pixmap().isNull())
        return QLabel::heightForWidth(width);
    constexpr qsizetype kept = 4;
    WrapKey key = wrapKey();
    if (key != m_wrapKey) {
        m_wrapKey = std::move(key);
        m_wrapHeights.clear();
    }
    for (const auto& [keptWidth, height] : std::as_const(m_wrapHeights)) {
        if (keptWidth == width)
            return height;
    }
    const int height = QLabel::heightForWidth(width);
    if (m_wrapHeights.size() >= kept)
        m_wrapHeights.removeFirst();
    m_wrapHeights.append({width, height});
    return height;
}

void RoleLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && !m_applying)
        applyRole();
    // The same font may measure otherwise in another style.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_wrapHeights.clear();
    QLabel::changeEvent(event);
}
