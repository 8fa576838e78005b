// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/licensestatus.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// How a licence status looks: its colour and the dot the menus show beside it.
namespace LicenseColors {

// The colour of the status on an ordinary background.
QColor color(LicenseStatus status);
// The lighter colour for a folder row that is selected in the active column.
QColor selectedColor(LicenseStatus status);

// The dot shown next to a status in menus: a circle of 12 x 12 device-independent
// pixels filled with color(status), drawn at the given device pixel ratio. The image
// form needs no GUI application.
QImage menuDotImage(LicenseStatus status, qreal devicePixelRatio = 1.0);
// The same as a pixmap; needs a QGuiApplication.
QPixmap menuDot(LicenseStatus status, qreal devicePixelRatio = 1.0);
// An icon holding the dot at 1x and 2x in every mode, so that a menu shows it in its
// colour even for disabled or highlighted entries. Needs a QGuiApplication.
QIcon menuDotIcon(LicenseStatus status);

} // namespace LicenseColors
