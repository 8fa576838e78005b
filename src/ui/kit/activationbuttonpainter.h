// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"
#include "ui/kit/icons.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

// How an activation state looks: one symbol, its colour and its tooltip. A plain
// painter so that list delegates can draw thousands of rows without a widget each;
// ActivationButton draws with it too, so both look the same.
//
//   inactive  ring                 secondary text at 50 %   "Activate"
//   active    check in a disc      green                    "Deactivate"
//   mixed     dash in a disc       green at 50 %            "Activate All"
class ActivationButtonPainter final
{
public:
    // The face's side in device-independent pixels.
    static constexpr int size = 14;

    static Icons::Symbol symbol(ActivationState state);
    static QColor color(ActivationState state, const QPalette& palette, bool onAccent = false);
    static QString toolTip(ActivationState state);

    // The face's square of side size, centred in rect.
    static QRect faceRect(const QRect& rect);

    // Draws the face centred in rect (logical coordinates). onAccent is for a face on a
    // selected row's accent band: the inactive ring is then drawn in the band's text
    // colour, strong enough to read there; the green faces stay as they are.
    static void paint(QPainter* painter, const QRect& rect, ActivationState state,
                      const QPalette& palette, bool onAccent = false);

private:
    ActivationButtonPainter() = delete;
};
