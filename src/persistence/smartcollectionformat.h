// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/smartcollection.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// smart_collections.json: an array of {"id", "name", "query"} objects in the list's
// order, written and read with the rules of JsonFormat (compact UTF-8, "\/", upper-case
// UUIDs; any valid JSON of the right shape is read).
//
// The query object holds only the fields that are set, in this order: "text",
// "familyPrefix", "family",
// "style", "postScriptName", "fullName" (strings); "languages", "scripts", "features",
// "formats" (arrays of strings); "characters" (an array of code points as numbers);
// "minWeight", "maxWeight", "minWidth", "maxWidth" (whole numbers, 0 to 65535);
// "italic", "monospace", "variable", "color", "active" (booleans); "licenseStatuses"
// (an array of the names below); "sources" (an array of source UUIDs). A missing key or
// null is a field that is not set; the limit is not stored and reads as 0.
//
// Licence statuses are stored by names of their own, never by the texts shown:
// "licensed", "licensedNonCommercial", "unlicensed", "partiallyLicensed",
// "publicDomain", "openSource", "trial", "none".
//
// An element with a fault (a required key missing, a value of the wrong type, an
// unknown status name, a code point past U+10FFFF or a surrogate) is left out and the
// rest read, with *error describing it as JsonFormat's decoders do.
namespace JsonFormat {

QByteArray encodeSmartCollections(const QList<SmartCollection>& collections);
std::optional<QList<SmartCollection>> decodeSmartCollections(const QByteArray& bytes, QString* error);

// The stored name of a status, and the status a stored name stands for.
QString licenseStatusName(LicenseStatus status);
std::optional<LicenseStatus> licenseStatusNamed(QStringView name);

} // namespace JsonFormat
