// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"
#include "model/foldersource.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The stored files: sources.json, collections.json, activated_fonts.json and
// comparison.json.
//
// Writers produce compact UTF-8 JSON with the keys in a fixed order, every "/" inside a
// string written as "\/", control characters escaped and UUIDs in their 36-character
// upper-case form; every string reads back the same (except a lone UTF-16 surrogate,
// which UTF-8 cannot carry and which becomes U+FFFD). Readers accept any valid JSON of
// the right shape (any key order, whitespace and escaping, unknown keys ignored, UUIDs in
// either case) and reject the whole file on the first element that does not fit: a
// missing required key, a value of the wrong type, or a UUID that is not exactly
// 8-4-4-4-12 hexadecimal digits (braces are not accepted). A decoder returns no value and
// fills *error with a one-line description of what is wrong. Nothing here throws.
namespace JsonFormat {

QByteArray encodeSources(const QList<FolderSource>& sources);
QByteArray encodeCollections(const QList<FontCollection>& collections);
// The paths are written in the order of their encoded text, so the same set always
// gives the same bytes.
QByteArray encodeActivatedFonts(const QSet<QString>& paths);

std::optional<QList<FolderSource>> decodeSources(const QByteArray& bytes, QString* error);
std::optional<QList<FontCollection>> decodeCollections(const QByteArray& bytes, QString* error);
// Duplicate paths collapse into one.
std::optional<QSet<QString>> decodeActivatedFonts(const QByteArray& bytes, QString* error);

// The compared fonts: an array of paths in the comparison's order. Reading keeps the
// first of repeated paths.
QByteArray encodeComparison(const QList<QString>& paths);
std::optional<QList<QString>> decodeComparison(const QByteArray& bytes, QString* error);

// True for the canonical 36-character hyphenated form in either letter case.
bool isCanonicalUuid(QStringView text);

} // namespace JsonFormat
