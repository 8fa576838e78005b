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

qreal scale()
{
    const QFont application = QGuiApplication::font();
    // A desktop that gives its font in pixels: points at the 96 dpi of a logical inch.
    const qreal points = application.pointSizeF() > 0 ? application.pointSizeF()
                                                        : application.pixelSize() * 72.0 / 96.0;
    return qMax<qreal>(1.0, points / referencePointSize);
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
    // setPixelSize takes whole pixels: a scaled size rounds to the nearest one.
    result.setPixelSize(qMax(1, qRound(pixelSize * scale())));
    result.setWeight(weight);
    return result;
}

} // namespace Typography
