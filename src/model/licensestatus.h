// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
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

// The display text the menus show ("Licensed + Non-Commercial", "No Status"),
// translated; never written to disk.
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

// How a status looks (its colour, its menu dot) is the interface's business: see
// ui/kit/licensecolors.h.

} // namespace LicenseStatuses
