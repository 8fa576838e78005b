// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QLocale>

// The comparison of names wherever the program sorts them for display (the browser's
// columns, the folder search results, the collections): by the rules of the locale,
// ignoring case. The C and POSIX locales, usual on minimal installs and in containers,
// have no collation rules of their own and would sort by code point, putting "Éclair"
// after "Zulu"; for them the neutral rules are used, which sort an accented letter
// with its base letter.
//
// Each call makes a new collator; give each thread its own.
QCollator makeNameCollator(const QLocale& locale = QLocale());
