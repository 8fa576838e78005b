// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontmetadata.h"

#include "model/fileurl.h"
#include "platform/freetypeface.h"

#include <QCoreApplication>

#include <cmath>

namespace {

enum NameId : quint32 {
    Family = 1,
    Subfamily = 2,
    FullName = 4,
    TypographicFamily = 16,
    TypographicSubfamily = 17,
};

// Reads the tag from its highest byte down: 0x77676874 gives 0x77, 0x67, 0x68, 0x74, which is
// "wght".
QString tagText(quint32 id)
{
    const QChar chars[4] = {QChar(char16_t((id >> 24) & 255)), QChar(char16_t((id >> 16) & 255)),
                            QChar(char16_t((id >> 8) & 255)), QChar(char16_t(id & 255))};
    return QString(chars, 4);
}

QString firstPresent(const QString& a, const QString& b)
{
    return a.isEmpty() ? b : a;
}

} // namespace

std::optional<FontMetadata> FontMetadata::load(const QUrl& from)
{
    const QString path = FileUrl::pathOf(from);
    // Stays -1 unless openFile() fills it in, and is then shown as "Unknown" below.
    qint64 size = -1;
    const std::unique_ptr<FreeTypeFace> face = FreeTypeFace::openFile(path, &size);
    if (!face)
        return std::nullopt;

    FontMetadata m;
    m.postScriptName = face->postScriptName();

    // The order matters, because the results are read by position: 0 to 4 are these five, and 5 +
    // i is the name of axis i. Another fixed entry here would shift the axis names and the 5 used
    // below.
    QList<quint32> wanted = {TypographicFamily, Family, TypographicSubfamily, Subfamily, FullName};
    const QList<FreeTypeFace::Axis> axes = face->variationAxes();
    for (const FreeTypeFace::Axis& axis : axes)
        wanted.append(axis.nameId);
    const QList<QString> names = face->names(wanted);

    if (face->isSfnt()) {
        // The typographic names come first, since the older family and subfamily pair may split
        // one large family into several small ones.
        m.familyName = firstPresent(names[0], names[1]);
        m.styleName = firstPresent(names[2], names[3]);
    }
    // Fonts without a usable name table still have FreeType's own idea of the names.
    if (m.familyName.isEmpty())
        m.familyName = face->familyName();
    if (m.styleName.isEmpty())
        m.styleName = face->styleName();
    if (m.styleName.isEmpty())
        m.styleName = QStringLiteral("Regular");
    m.fullName = names[4];
    // styleName is never empty by now, so fullName is not either: "Serif" and "Bold" give "Serif
    // Bold", and without a family the style stands alone.
    if (m.fullName.isEmpty())
        m.fullName = m.familyName.isEmpty() ? m.styleName : m.familyName + u' ' + m.styleName;

    m.glyphCount = face->glyphCount();
    m.fileSize = size >= 0 ? formatFileSize(size) : QCoreApplication::translate("FontMetadata", "Unknown");
    m.fileType = fileTypeFor(path);

    m.variationAxes.reserve(axes.size());
    for (qsizetype i = 0; i < axes.size(); ++i) {
        const FreeTypeFace::Axis& a = axes[i];
        VariationAxis axis;
        axis.id = a.tag;
        axis.tag = tagText(a.tag);
        // An axis without a name in the font is shown by its tag.
        axis.name = names[5 + i].isEmpty() ? axis.tag : names[5 + i];
        axis.minValue = a.minValue;
        axis.maxValue = a.maxValue;
        axis.defaultValue = a.defaultValue;
        m.variationAxes.append(axis);
    }
    return m;
}

// Goes by the extension alone, in either case; the contents of the file are not looked at.
QString FontMetadata::fileTypeFor(const QString& path)
{
    const QString ext = FileUrl::extension(path).toLower();
    if (ext == u"ttf")
        return QCoreApplication::translate("FontMetadata", "TrueType Font");
    if (ext == u"otf")
        return QCoreApplication::translate("FontMetadata", "OpenType Font");
    if (ext == u"ttc")
        return QCoreApplication::translate("FontMetadata", "TrueType Collection");
    if (ext == u"otc")
        return QCoreApplication::translate("FontMetadata", "OpenType Collection");
    if (ext == u"dfont")
        return QCoreApplication::translate("FontMetadata", "Data Fork Suitcase");
    return QCoreApplication::translate("FontMetadata", "Font File");
}

// Picks the unit and decimals itself and leaves the text to QLocale. The steps work on the
// magnitude, and the sign returns when formatting.
QString FontMetadata::formatFileSize(qint64 bytes, const QLocale& locale)
{
    constexpr auto format = QLocale::DataSizeSIFormat;
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    if (magnitude < 1000)
        return locale.formattedDataSize(bytes, 0, format);

    int power = 0;
    double unit = 1;
    // Finds the largest unit not above the size: 1,500,000 stops at power 2 with unit 1,000,000.
    // Power 6, the exabyte, is enough for any qint64.
    while (power < 6 && double(magnitude) >= unit * 1000) {
        unit *= 1000;
        ++power;
    }
    // Kilobytes are shown whole, megabytes with one decimal, larger units with two.
    int decimals = power == 1 ? 0 : power == 2 ? 1 : 2;
    // Holds the value as a whole number of its last shown decimal: 1,500,000 bytes give 15,
    // meaning 1.5 MB.
    double scaled = std::round(double(magnitude) / unit * std::pow(10.0, decimals));
    // Rounding 999,600 bytes gives 1000 kB; show it as the next unit, 1 MB.
    if (power < 6 && scaled >= 1000 * std::pow(10.0, decimals)) {
        // With decimals the limit grows too: 999,960,000 bytes give 10,000 tenths of a megabyte,
        // so 1 GB is shown.
        const qint64 next = qint64(unit * 1000);
        return locale.formattedDataSize(bytes < 0 ? -next : next, 0, format);
    }
    // Drop decimals that are zero: 2 MB rather than 2.0 MB.
    while (decimals > 0 && std::fmod(scaled, 10.0) == 0) {
        // Each step drops one zero: 1,500,000,000 bytes give 150 with two decimals, then 15 with
        // one, shown as 1.5 GB.
        scaled /= 10;
        --decimals;
    }
    return locale.formattedDataSize(bytes, decimals, format);
}
