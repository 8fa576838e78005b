// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/licensestatus.h"

#include <QCoreApplication>

namespace LicenseStatuses {

namespace {

// Translates a license status into menu text and into stored tags, and tags back into a status.
// The tag texts are fixed and untranslated, because from() compares them exactly; only rawValue()
// depends on the interface language. tags() and from() have to stay in step: from(tags(s)) gives s
// again for each status, with the empty list standing for none.
const QString tagLicensed = QStringLiteral("Licensed");
const QString tagNonCommercial = QStringLiteral("Non-Commercial");
const QString tagUnlicensed = QStringLiteral("Unlicensed");
const QString tagPartiallyLicensed = QStringLiteral("Partially Licensed");
const QString tagPublicDomain = QStringLiteral("Public Domain");
const QString tagOpenSource = QStringLiteral("Open Source");
const QString tagTrial = QStringLiteral("Trial");

} // namespace

// Spelled out by hand, so a new status has to be added here as well as to both switches and to
// from().
QList<LicenseStatus> allCases()
{
    return {LicenseStatus::licensed,     LicenseStatus::licensedNonCommercial,
            LicenseStatus::unlicensed,   LicenseStatus::partiallyLicensed,
            LicenseStatus::publicDomain, LicenseStatus::openSource,
            LicenseStatus::trial,        LicenseStatus::none};
}

QString rawValue(LicenseStatus status)
{
    switch (status) {
    case LicenseStatus::licensed: return QCoreApplication::translate("LicenseStatus", "Licensed");
    case LicenseStatus::licensedNonCommercial: return QCoreApplication::translate("LicenseStatus", "Licensed + Non-Commercial");
    case LicenseStatus::unlicensed: return QCoreApplication::translate("LicenseStatus", "Unlicensed");
    case LicenseStatus::partiallyLicensed: return QCoreApplication::translate("LicenseStatus", "Partially Licensed");
    case LicenseStatus::publicDomain: return QCoreApplication::translate("LicenseStatus", "Public Domain");
    case LicenseStatus::openSource: return QCoreApplication::translate("LicenseStatus", "Open Source");
    case LicenseStatus::trial: return QCoreApplication::translate("LicenseStatus", "Trial");
    case LicenseStatus::none: return QCoreApplication::translate("LicenseStatus", "No Status");
    }
    // Reached only by a value outside the enum; with no default label, compilers can warn about a
    // case that was forgotten.
    return {};
}

QStringList tags(LicenseStatus status)
{
    switch (status) {
    case LicenseStatus::licensed: return {tagLicensed};
    // The only status with two tags; from() needs both to tell it from plain licensed.
    case LicenseStatus::licensedNonCommercial: return {tagLicensed, tagNonCommercial};
    case LicenseStatus::unlicensed: return {tagUnlicensed};
    case LicenseStatus::partiallyLicensed: return {tagPartiallyLicensed};
    case LicenseStatus::publicDomain: return {tagPublicDomain};
    case LicenseStatus::openSource: return {tagOpenSource};
    case LicenseStatus::trial: return {tagTrial};
    case LicenseStatus::none: return {};
    }
    return {};
}

const QStringList& allLicenseTags()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid until
    // the program ends.
    static const QStringList all{tagLicensed,     tagNonCommercial, tagUnlicensed,
                                 tagPartiallyLicensed, tagPublicDomain, tagOpenSource,
                                 tagTrial};
    return all;
}

LicenseStatus from(const QStringList& tags)
{
    // A handful of tags at most: a linear search is cheaper than building a set.
    const auto has = [&tags](const QString& tag) { return tags.contains(tag); };
    // The order of these tests decides, not the order of the tags: "Trial" followed by "Licensed"
    // gives licensed, while "Non-Commercial" with "Trial" gives trial.
    if (has(tagLicensed))
        return has(tagNonCommercial) ? LicenseStatus::licensedNonCommercial
                                     : LicenseStatus::licensed;
    if (has(tagUnlicensed))
        return LicenseStatus::unlicensed;
    if (has(tagPartiallyLicensed))
        return LicenseStatus::partiallyLicensed;
    if (has(tagPublicDomain))
        return LicenseStatus::publicDomain;
    if (has(tagOpenSource))
        return LicenseStatus::openSource;
    if (has(tagTrial))
        return LicenseStatus::trial;
    return LicenseStatus::none;
}

} // namespace LicenseStatuses
