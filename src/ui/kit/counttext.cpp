// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/counttext.h"

QString countText(long long n, const QString& noun)
{
    // Plain digits without grouping, as the labels beside the counts use.
    QString text = QString::number(n) + QLatin1Char(' ') + noun;
    if (n != 1)
        text += QLatin1Char('s');
    return text;
}
