// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/activationbuttonpainter.h"

#include "ui/kit/colors.h"

#include <QCoreApplication>
#include <QPainter>

// Turns a state into a symbol, a colour and a text, each through its own switch, and paint
// combines the first two inside the square from faceRect. Nothing is stored, so the result depends
// only on the arguments. A new state needs a case in each switch, or it gets the fallback after
// it.
Icons::Symbol ActivationButtonPainter::symbol(ActivationState state)
{
    switch (state) {
    case ActivationState::inactive: return Icons::Symbol::circle;
    case ActivationState::active: return Icons::Symbol::checkCircle;
    case ActivationState::mixed: return Icons::Symbol::minusCircle;
    }
    return Icons::Symbol::circle;
}

QColor ActivationButtonPainter::color(ActivationState state, const QPalette& palette, bool onAccent)
{
    // Tested before the switch, because only the inactive face changes on an accent band.
    if (onAccent && state == ActivationState::inactive)
        return Colors::withOpacity(Colors::accentText(palette), 0.8);
    switch (state) {
    // Opacities multiply: secondary text is already at 0.6, so opaque text ends at 0.3.
    case ActivationState::inactive: return Colors::withOpacity(Colors::secondaryText(palette), 0.5);
    case ActivationState::active: return Colors::green();
    case ActivationState::mixed: return Colors::withOpacity(Colors::green(), 0.5);
    }
    return Colors::secondaryText(palette);
}

QString ActivationButtonPainter::toolTip(ActivationState state)
{
    switch (state) {
    case ActivationState::inactive: return QCoreApplication::translate("ActivationButton", "Activate");
    case ActivationState::active: return QCoreApplication::translate("ActivationButton", "Deactivate");
    case ActivationState::mixed: return QCoreApplication::translate("ActivationButton", "Activate All");
    }
    return {};
}

QRect ActivationButtonPainter::faceRect(const QRect& rect)
{
    QRect face(0, 0, size, size);
    // An 18 by 18 rect at the origin has its integer centre at (8, 8), which puts the face at 2 to
    // 15. A rect smaller than the face does not shrink it; the face overhangs.
    face.moveCenter(rect.center());
    return face;
}

void ActivationButtonPainter::paint(QPainter* painter, const QRect& rect, ActivationState state,
                                    const QPalette& palette, bool onAccent)
{
    Icons::paint(painter, faceRect(rect), symbol(state), color(state, palette, onAccent));
}
