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
// which UTF-8 cannot carry and which becomes U+FFFD). A path that holds bytes that are
// not UTF-8 (see SystemFiles::decodePath()) is written as "bytes:" and the base64url
// form of its bytes, and reads back as the same bytes; other paths are plain strings. Readers accept any valid JSON of
// the right shape (any key order, whitespace and escaping, unknown keys ignored, UUIDs in
// either case). A file that is not JSON or not an array gives no value, with a one-line
// description of what is wrong in *error. An element that does not fit (a missing
// required key, a value of the wrong type, a UUID that is not exactly 8-4-4-4-12
// hexadecimal digits, braces not accepted) is left out, and so is a collection member
// that does not fit; the rest is returned, with *error describing the first element
// left out and how many more were. *error is empty when everything was read. Nothing
// here throws.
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

// Opens an object of a stored list with its first two keys: {"id":"<UUID>","name":"…"
void appendIdAndName(QByteArray& out, const QUuid& id, const QString& name);

// True for the canonical 36-character hyphenated form in either letter case.
bool isCanonicalUuid(QStringView text);

} // namespace JsonFormat
