// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/licensecolors.h"

#include "ui/kit/palette.h"

#include <QPainter>

namespace LicenseColors {

namespace {
// Maps a licence status to fixed Palette colours and turns the ordinary one into a menu dot. The
// dot is built in a chain: color() gives the fill, menuDotImage() rasterises it, menuDot()
// converts the image and menuDotIcon() gathers pixmaps for two pixel ratios. selectedColor() does
// not feed the dots.
constexpr int dotSize = 12;
}

QColor color(LicenseStatus status)
{
    switch (status) {
    case LicenseStatus::licensed: return QColor(Palette::systemGreen);
    case LicenseStatus::licensedNonCommercial: return QColor(Palette::nonCommercialTan);
    case LicenseStatus::unlicensed: return QColor(Palette::systemRed);
    case LicenseStatus::partiallyLicensed: return QColor(Palette::systemYellow);
    case LicenseStatus::publicDomain: return QColor(Palette::systemPurple);
    case LicenseStatus::openSource: return QColor(Palette::openSourceBlue);
    case LicenseStatus::trial: return QColor(Palette::systemOrange);
    case LicenseStatus::none: return QColor(Palette::systemGray);
    }
    // Reached only by a value that matches no case; the result is then an invalid QColor. A new
    // status needs a case here and in selectedColor().
    return {};
}

QColor selectedColor(LicenseStatus status)
{
    switch (status) {
    case LicenseStatus::licensed: return QColor(Palette::selectedLicensed);
    case LicenseStatus::licensedNonCommercial: return QColor(Palette::selectedNonCommercial);
    case LicenseStatus::unlicensed: return QColor(Palette::selectedUnlicensed);
    case LicenseStatus::partiallyLicensed: return QColor(Palette::selectedPartiallyLicensed);
    case LicenseStatus::publicDomain: return QColor(Palette::selectedPublicDomain);
    case LicenseStatus::openSource: return QColor(Palette::selectedOpenSource);
    case LicenseStatus::trial: return QColor(Palette::selectedTrial);
    case LicenseStatus::none: return QColor(Palette::systemWhite);
    }
    return {};
}

QImage menuDotImage(LicenseStatus status, qreal devicePixelRatio)
{
    // The side counts device pixels: 12 at ratio 1, 18 at 1.5, 24 at 2. The lower bound of 1 keeps
    // a tiny ratio from giving a null image.
    const int side = qMax(1, qRound(dotSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, and the corners outside the circle are not
    // painted below.
    image.fill(Qt::transparent);
    // Set before the painter opens, so that it draws in device-independent units: at ratio 1.5 the
    // 12-unit ellipse then spans all 18 pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(status));
    painter.drawEllipse(QRectF(0, 0, dotSize, dotSize));
    return image;
}

QPixmap menuDot(LicenseStatus status, qreal devicePixelRatio)
{
    return QPixmap::fromImage(menuDotImage(status, devicePixelRatio));
}

QIcon menuDotIcon(LicenseStatus status)
{
    // Every mode gets the same pixmap: without it the style greys out or recolours
    // the dot of a disabled or highlighted entry, and the colour is the whole point.
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap dot = menuDot(status, ratio);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected,
                                       QIcon::Disabled})
            icon.addPixmap(dot, mode);
    }
    return icon;
}

} // namespace LicenseColors
