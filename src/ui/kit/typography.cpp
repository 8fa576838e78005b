// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/typography.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace Typography {

qreal pixelSize(Style style)
{
    switch (style) {
    case Style::body: return 13;
    case Style::caption: return 10;
    case Style::headline: return 13;
    case Style::title2: return 17;
    case Style::title3: return 15;
    }
    return 13;
}

QFont font(Style style)
{
    const QFont::Weight weight = style == Style::headline ? QFont::DemiBold : QFont::Normal;
    return ofSize(pixelSize(style), weight);
}

QFont ofSize(qreal pixelSize, QFont::Weight weight, bool monospace)
{
    // Start from the application font so that the user's desktop family is kept; only
    // size and weight are ours.
    QFont result = monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                             : QGuiApplication::font();
    // setPixelSize takes whole pixels; the styles are all whole numbers, and the few
    // fractional sizes callers ask for round to the nearest one.
    result.setPixelSize(qMax(1, qRound(pixelSize)));
    result.setWeight(weight);
    return result;
}

} // namespace Typography
