// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A count as the interface writes it: the number, a space and the noun, with "s"
// appended unless the number is exactly 1 ("1 font", "0 fonts", "3 items"). Nouns
// with an irregular plural are not supported.
QString countText(long long n, const QString& noun);
