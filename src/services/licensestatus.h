// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>

// The user's own record of how the fonts of a folder are licensed, stored as tags on
// the folder. The order of the cases is the order of the menu entries.
enum class LicenseStatus {
    licensed,
    licensedNonCommercial,
    unlicensed,
    partiallyLicensed,
    publicDomain,
    openSource,
    trial,
    none,
};

namespace LicenseStatuses {

// The eight statuses in menu order.
QList<LicenseStatus> allCases();

// The display text the menus show ("Licensed + Non-Commercial", "No Status"); never
// written to disk.
QString rawValue(LicenseStatus status);

// The tag texts written for a status, in order; empty for none.
QStringList tags(LicenseStatus status);

// The seven tag texts that belong to licence statuses. Any other tag is the user's own
// and is never removed.
const QStringList& allLicenseTags();

// The status a list of tags stands for. Tags are compared exactly, with case; the first
// rule that holds wins: "Licensed" with "Non-Commercial", "Licensed", "Unlicensed",
// "Partially Licensed", "Public Domain", "Open Source", "Trial", else none.
// "Non-Commercial" alone counts for nothing.
LicenseStatus from(const QStringList& tags);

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

} // namespace LicenseStatuses
