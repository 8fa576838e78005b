// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/colors.h"

#include "ui/kit/palette.h"

namespace Colors {

namespace {

// Opacities of the text levels. Chosen so that tertiary text stays readable on both
// the light and the dark base colour; quaternary is for hairline-like marks only.
constexpr qreal secondaryOpacity = 0.6;
constexpr qreal tertiaryOpacity = 0.4;
constexpr qreal quaternaryOpacity = 0.2;
constexpr qreal separatorOpacity = 0.18;
constexpr qreal hoverOpacity = 0.06;
constexpr qreal selectedInactiveOpacity = 0.14;

} // namespace

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * qBound(0.0, opacity, 1.0));
    return color;
}

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor accent(const QPalette& palette) { return palette.color(QPalette::Highlight); }
QColor accentText(const QPalette& palette) { return palette.color(QPalette::HighlightedText); }
QColor controlBackground(const QPalette& palette) { return palette.color(QPalette::Base); }
QColor textBackground(const QPalette& palette) { return palette.color(QPalette::Base); }
QColor windowBackground(const QPalette& palette) { return palette.color(QPalette::Window); }

// Derived from Text rather than taken from Mid or Dark, which many styles leave far
// from the base colour in dark palettes.
QColor separator(const QPalette& palette)
{
    return withOpacity(primaryText(palette), separatorOpacity);
}

QColor primaryText(const QPalette& palette) { return palette.color(QPalette::Text); }
QColor secondaryText(const QPalette& palette)
{
    return withOpacity(primaryText(palette), secondaryOpacity);
}
QColor tertiaryText(const QPalette& palette)
{
    return withOpacity(primaryText(palette), tertiaryOpacity);
}
QColor quaternaryText(const QPalette& palette)
{
    return withOpacity(primaryText(palette), quaternaryOpacity);
}

QColor hoverBackground(const QPalette& palette)
{
    return withOpacity(primaryText(palette), hoverOpacity);
}
QColor selectedInactiveBackground(const QPalette& palette)
{
    return withOpacity(primaryText(palette), selectedInactiveOpacity);
}

QColor green() { return QColor(Palette::systemGreen); }
QColor yellow() { return QColor(Palette::systemYellow); }
QColor purple() { return QColor(Palette::systemPurple); }
QColor amber() { return QColor(Palette::favoritesAmber); }
QColor red() { return QColor(Palette::systemRed); }
QColor orange() { return QColor(Palette::systemOrange); }
QColor gray() { return QColor(Palette::systemGray); }
QColor white() { return QColor(Palette::systemWhite); }

} // namespace Colors
