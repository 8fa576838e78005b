// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Every concrete colour of the licence labels and the named colours, in one place.
// All are opaque sRGB. Only ui/kit/colors.cpp and ui/kit/licensecolors.cpp read them.
//
// The named system colours are those of the GNOME human interface palette (the
// "3" shades, and Light 5 for gray), which Linux desktops use for coloured labels;
// the others are fixed triples chosen for the labels themselves.
namespace Palette {

constexpr QRgb rgb(double red, double green, double blue)
{
    return qRgb(int(red * 255 + 0.5), int(green * 255 + 0.5), int(blue * 255 + 0.5));
}

// System colours.
inline constexpr QRgb systemGreen = qRgb(0x33, 0xd1, 0x7a);
inline constexpr QRgb systemRed = qRgb(0xe0, 0x1b, 0x24);
inline constexpr QRgb systemYellow = qRgb(0xf6, 0xd3, 0x2d);
inline constexpr QRgb systemPurple = qRgb(0x91, 0x41, 0xac);
inline constexpr QRgb systemOrange = qRgb(0xff, 0x78, 0x00);
inline constexpr QRgb systemGray = qRgb(0x9a, 0x99, 0x96);
inline constexpr QRgb systemWhite = qRgb(0xff, 0xff, 0xff);

// Fixed colours of the licence labels.
inline constexpr QRgb nonCommercialTan = rgb(0.82, 0.71, 0.55);
inline constexpr QRgb openSourceBlue = rgb(0.2, 0.5, 1.0);

// The lighter variants for a selected row in the active column.
inline constexpr QRgb selectedLicensed = rgb(0.5, 1.0, 0.5);
inline constexpr QRgb selectedNonCommercial = rgb(0.92, 0.81, 0.65);
inline constexpr QRgb selectedUnlicensed = rgb(1.0, 0.5, 0.5);
inline constexpr QRgb selectedPartiallyLicensed = rgb(1.0, 1.0, 0.5);
inline constexpr QRgb selectedPublicDomain = rgb(0.8, 0.6, 1.0);
inline constexpr QRgb selectedOpenSource = rgb(0.5, 0.75, 1.0);
inline constexpr QRgb selectedTrial = rgb(1.0, 0.75, 0.4);

// The favourites collection's star.
inline constexpr QRgb favoritesAmber = rgb(1.0, 0.624, 0.043);

} // namespace Palette
