// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// Low-level JSON text for the stored files, written for speed: a list of twenty thousand
// activated fonts is saved and read at every change and every start.
namespace JsonText {

// Appends text as a JSON string literal in UTF-8: quotes around it; '"', '\' and '/'
// escaped with a backslash; \b \f \n \r \t for those controls and \u00XX (lower-case
// hexadecimal) for the other characters below U+0020; everything else as UTF-8. A lone
// UTF-16 surrogate, which UTF-8 cannot carry, is written as U+FFFD.
void appendString(QByteArray& out, QStringView text);

// Reads bytes that are exactly a JSON array of strings (whitespace allowed anywhere JSON
// allows it) into a set. Returns nothing for anything it does not handle, valid or not:
// any other shape, a \u escape, a control character, ill-formed UTF-8. The caller then
// falls back to the full parser, which either reads the file or says what is wrong, so
// this never accepts a file the full parser would reject.
std::optional<QSet<QString>> readStringSet(const QByteArray& bytes);

// UTF-8 to text, keeping a leading U+FEFF (QString::fromUtf8 drops it as a byte order
// mark, which would change a name that starts with one).
QString fromUtf8(const char* data, qsizetype size);

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool isValidUtf8(const char* data, qsizetype size);

} // namespace JsonText
