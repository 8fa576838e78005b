// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Decoding and choosing records of an OpenType 'name' table.
//
// Only the encodings that carry Unicode text or Mac Roman are understood: the Unicode
// platform (0, any encoding), the Windows platform (3) with encodings 0 (symbol), 1
// (Unicode BMP) and 10 (UCS-4), all stored as UTF-16BE, and the Macintosh platform (1)
// with encoding 0 (Roman). Records in the legacy Far East Windows encodings and other
// Mac scripts are ignored.
namespace SfntName {

// Text of a record, or a null QString when its encoding is not understood.
QString decode(quint16 platformId, quint16 encodingId, QByteArrayView bytes);

// Big-endian UTF-16; a trailing odd byte is dropped.
QString decodeUtf16BE(QByteArrayView bytes);
// Mac OS Roman, the current table (0xDB is the euro sign, 0xF0 the Apple logo at U+F8FF).
QString decodeMacRoman(QByteArrayView bytes);

// How much a record is wanted for display; lower is better, -1 means unusable. English
// comes first: Windows US English (0x409), other Windows English, the Unicode platform,
// Mac English, then any other language.
int preference(quint16 platformId, quint16 encodingId, quint16 languageId);

} // namespace SfntName
