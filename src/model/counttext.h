// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Counts as the panes and the printed lines write them: the number, a space and the
// noun, singular only for exactly 1 ("1 font", "0 fonts", "3 items"), plain digits
// without grouping. The texts go through translation with %n plural forms; where no
// translation is loaded the English forms are made from the template's "(s)".
namespace CountText {

QString fonts(long long n);
QString items(long long n);

// A translated "%n noun(s)" text as the user reads it: an untranslated one (it still
// holds "(s)", "singular/plural)" in parentheses, or "{singular words|plural words}")
// gets the English form for n, a translated one is left as it is.
QString withEnglishPlural(QString text, long long n);

} // namespace CountText
