// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/fontfaces.h"

#include <QByteArray>
#include <QList>

// The Unicode coverage of a face, stored compactly: each range as the gap from the end
// of the previous one and its length less one, both as LEB128 varints. A face of a few
// thousand characters in a few hundred ranges takes well under a kilobyte.
namespace FaceCoverage {

QByteArray encode(const QList<FontFaces::CodePointRange>& ranges);
// Empty for bytes that are not a valid encoding.
QList<FontFaces::CodePointRange> decode(const QByteArray& bytes);
// Whether every code point lies in the ranges; characters must be sorted ascending.
bool coversAll(const QByteArray& encoded, const QList<char32_t>& sortedCharacters);

} // namespace FaceCoverage
