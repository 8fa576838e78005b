// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/licensestatus.h"

#include "services/palette.h"

#include <QPainter>

namespace LicenseStatuses {

namespace {

// Translates a licence status into folder tags and back, and into menu text, colours and a dot
// image. tags and from are a pair: reading back the tags written for a status gives that same
// status. The dot is built in a chain, menuDotIcon calling menuDot, which calls menuDotImage,
// which takes its fill from color. The tag texts below are what from compares against, so changing
// one means folders tagged with the old text are no longer recognised.
const QString tagLicensed = QStringLiteral("Licensed");
const QString tagNonCommercial = QStringLiteral("Non-Commercial");
const QString tagUnlicensed = QStringLiteral("Unlicensed");
const QString tagPartiallyLicensed = QStringLiteral("Partially Licensed");
const QString tagPublicDomain = QStringLiteral("Public Domain");
const QString tagOpenSource = QStringLiteral("Open Source");
const QString tagTrial = QStringLiteral("Trial");

// In device-independent pixels; menuDotImage scales it for the image size but draws the circle
// with it unscaled.
constexpr int dotSize = 12;

} // namespace

QList<LicenseStatus> allCases()
{
    // Kept in step with the enum by hand: a status added there but not here compiles without
    // complaint and is missing from this list.
    return {LicenseStatus::licensed,     LicenseStatus::licensedNonCommercial,
            LicenseStatus::unlicensed,   LicenseStatus::partiallyLicensed,
            LicenseStatus::publicDomain, LicenseStatus::openSource,
            LicenseStatus::trial,        LicenseStatus::none};
}

QString rawValue(LicenseStatus status)
{
    // There is no default case, so compilers that check switches over enums can warn when a new
    // status is not handled. The return after the switch serves values outside the enum.
    switch (status) {
    case LicenseStatus::licensed: return QStringLiteral("Licensed");
    // One string here but two separate tags in tags(). Passing this text to from() as a tag would
    // give none, since it equals no licence tag.
    case LicenseStatus::licensedNonCommercial: return QStringLiteral("Licensed + Non-Commercial");
    case LicenseStatus::unlicensed: return QStringLiteral("Unlicensed");
    case LicenseStatus::partiallyLicensed: return QStringLiteral("Partially Licensed");
    case LicenseStatus::publicDomain: return QStringLiteral("Public Domain");
    case LicenseStatus::openSource: return QStringLiteral("Open Source");
    case LicenseStatus::trial: return QStringLiteral("Trial");
    case LicenseStatus::none: return QStringLiteral("No Status");
    }
    return {};
}

QStringList tags(LicenseStatus status)
{
    switch (status) {
    case LicenseStatus::licensed: return {tagLicensed};
    // Both tags are needed, because from() looks at the second only when the first is present.
    case LicenseStatus::licensedNonCommercial: return {tagLicensed, tagNonCommercial};
    case LicenseStatus::unlicensed: return {tagUnlicensed};
    case LicenseStatus::partiallyLicensed: return {tagPartiallyLicensed};
    case LicenseStatus::publicDomain: return {tagPublicDomain};
    case LicenseStatus::openSource: return {tagOpenSource};
    case LicenseStatus::trial: return {tagTrial};
    case LicenseStatus::none: return {};
    }
    return {};
}

const QStringList& allLicenseTags()
{
    // Built on the first call and returned by reference afterwards, so repeated calls copy
    // nothing.
    static const QStringList all{tagLicensed,     tagNonCommercial, tagUnlicensed,
                                 tagPartiallyLicensed, tagPublicDomain, tagOpenSource,
                                 tagTrial};
    return all;
}

LicenseStatus from(const QStringList& tags)
{
    // A handful of tags at most: a linear search is cheaper than building a set.
    const auto has = [&tags](const QString& tag) { return tags.contains(tag); };
    // The order of the tests decides, not the order of the list: "Trial" followed by "Licensed"
    // gives licensed. Whole strings are compared, so "Unlicensed" does not match here.
    if (has(tagLicensed))
        return has(tagNonCommercial) ? LicenseStatus::licensedNonCommercial
                                     : LicenseStatus::licensed;
    if (has(tagUnlicensed))
        return LicenseStatus::unlicensed;
    if (has(tagPartiallyLicensed))
        return LicenseStatus::partiallyLicensed;
    if (has(tagPublicDomain))
        return LicenseStatus::publicDomain;
    if (has(tagOpenSource))
        return LicenseStatus::openSource;
    if (has(tagTrial))
        return LicenseStatus::trial;
    // Reached by an empty list, by a list of the user's own tags only, and by "Non-Commercial"
    // without "Licensed".
    return LicenseStatus::none;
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
    // An invalid QColor, for a value outside the enum.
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
    // A ratio of 1.25 gives 15 pixels and 2 gives 24. A ratio of 0.04 would round to 0, and an
    // image without pixels cannot be painted on, hence the minimum of 1.
    const int side = qMax(1, qRound(dotSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so the corners around the circle must be cleared first.
    image.fill(Qt::transparent);
    // Set before the painter is made, so that it scales its coordinates: at ratio 2 the 12-unit
    // circle fills the 24-pixel image.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The default pen would add a black outline around the dot.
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
    QIcon icon;
    // Gives pixmaps of 12 and 24 pixels, from which QIcon picks to suit the screen.
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap dot = menuDot(status, ratio);
        // Without a pixmap of its own, the disabled mode would get one that QIcon derives from the
        // normal one, usually greyed, and the status colour would be lost.
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected,
                                       QIcon::Disabled})
            icon.addPixmap(dot, mode);
    }
    return icon;
}

} // namespace LicenseStatuses
