// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/namecollator.h"

QCollator makeNameCollator(const QLocale& locale)
{
    // Qt compares code points for the C locale; English collation is the neutral root
    // order unchanged.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
