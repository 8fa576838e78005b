// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/renamefield.h"

#include "ui/kit/colors.h"
#include "ui/kit/typography.h"

#include <QEvent>

#include <utility>

RenameField::RenameField(QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(tr("Name"));
    setAccessibleName(tr("Rename collection"));
    setFont(Typography::font(Typography::Style::body));
    setFrame(false);
    applyPalette();
}

void RenameField::fill(const QString& name)
{
    if (std::exchange(m_filled, true))
        return;
    setText(name);
    selectAll();
}

void RenameField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyPalette();
}

void RenameField::applyPalette()
{
    // A style sheet is the one way to give a line edit a rounded outline under every
    // style; its colours still come from the palette through the kit.
    QColor outline = Colors::accent(palette());
    outline.setAlphaF(0.5);
    const QString sheet = QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 3px; padding: 1px 3px; }")
                              .arg(Colors::controlBackground(palette()).name(QColor::HexArgb),
                                   Colors::primaryText(palette()).name(QColor::HexArgb),
                                   outline.name(QColor::HexArgb));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}
