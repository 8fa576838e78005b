// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/previewtexts.h"

#include "services/fontmetadata.h"
#include "ui/kit/counttext.h"

#include <QCoreApplication>

#include <cmath>

namespace PreviewTexts {

namespace {

// The whole-number part as plain digits. Every finite double has one; QString::number
// with no decimals would round (449.9 to 450) instead of cutting off.
QString wholeNumber(double value)
{
    return QString::number(std::trunc(value), 'f', 0);
}

} // namespace

QString formatAxisValue(double value, const VariationAxis& axis)
{
    if (!std::isfinite(value))
        return QStringLiteral("–");
    if (axis.maxValue - axis.minValue > 10) {
        const QString text = wholeNumber(value);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    return QString::asprintf("%.1f", value);
}

QString sizeLabel(double size)
{
    return QCoreApplication::translate("PreviewTexts", "%1 pt").arg(wholeNumber(displayedSize(size)));
}

QString variableFontType(qsizetype axisCount)
{
    return CountText::withEnglishPlural(
        QCoreApplication::translate("PreviewTexts", "Variable Font (%n axis/axes)", nullptr, int(axisCount)), axisCount);
}

double displayedSize(double stored)
{
    if (!std::isfinite(stored))
        return 36;
    return std::clamp(stored, minimumSize, maximumSize);
}

} // namespace PreviewTexts
