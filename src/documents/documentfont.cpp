// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/documentfont.h"

namespace {

QString weightName(int weight)
{
    // Rounds to the nearest hundred, halves upward: 349 gives 3, Light, and 350 gives 4, whose
    // empty name stands for the regular weight.
    switch ((weight + 50) / 100) {
    case 1: return QStringLiteral("Thin");
    case 2: return QStringLiteral("ExtraLight");
    case 3: return QStringLiteral("Light");
    case 4: return QString();
    case 5: return QStringLiteral("Medium");
    case 6: return QStringLiteral("SemiBold");
    case 7: return QStringLiteral("Bold");
    case 8: return QStringLiteral("ExtraBold");
    default: return QStringLiteral("Black");
    }
}

} // namespace

QString DocumentFont::displayName() const
{
    // Without a family, weight and slant are ignored.
    if (family.isEmpty())
        return name;
    QString text = family;
    if (weight && !weightName(*weight).isEmpty())
        text += u' ' + weightName(*weight);
    if (italic.value_or(false))
        text += QStringLiteral(" Italic");
    return text;
}

void DocumentFonts::add(const DocumentFont& font)
{
    const QString name = font.displayName();
    // The display name is the key, so Foo at weight 400 and Foo with no weight count as one font,
    // and the first added stays.
    if (name.trimmed().isEmpty() || names.contains(name))
        return;
    names.insert(name);
    fonts.append(font);
}
