// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/opentypenames.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <hb.h>
#include <hb-ot.h>

namespace {

// Turns OpenType feature, script and language system tags into translated words, and sorts
// features into those on by default and those required for shaping. Feature names come from a
// fixed table and two numbered patterns, while script and language names go through HarfBuzz to a
// standard code that QLocale can name. Each naming function falls back to the trimmed tag. The
// functions keep no state beyond constant lists and patterns built on first use.
struct Registered
{
    // Compared whole and case-sensitively, so "LIGA" does not match "liga".
    const char* tag;
    // The untranslated source text: QT_TRANSLATE_NOOP only marks it for extraction, and
    // translated() looks it up when it is needed.
    const char* name;
};

// The registered features a font is likely to offer as a choice, in the words of the
// registry, and those the shaper needs.
constexpr Registered registeredFeatures[] = {
    {"aalt", QT_TRANSLATE_NOOP("OpenTypeNames", "Access All Alternates")},
    {"afrc", QT_TRANSLATE_NOOP("OpenTypeNames", "Alternative Fractions")},
    {"c2pc", QT_TRANSLATE_NOOP("OpenTypeNames", "Petite Capitals From Capitals")},
    {"c2sc", QT_TRANSLATE_NOOP("OpenTypeNames", "Small Capitals From Capitals")},
    {"calt", QT_TRANSLATE_NOOP("OpenTypeNames", "Contextual Alternates")},
    {"case", QT_TRANSLATE_NOOP("OpenTypeNames", "Case-Sensitive Forms")},
    {"ccmp", QT_TRANSLATE_NOOP("OpenTypeNames", "Glyph Composition")},
    {"clig", QT_TRANSLATE_NOOP("OpenTypeNames", "Contextual Ligatures")},
    {"cpsp", QT_TRANSLATE_NOOP("OpenTypeNames", "Capital Spacing")},
    {"cswh", QT_TRANSLATE_NOOP("OpenTypeNames", "Contextual Swash")},
    {"curs", QT_TRANSLATE_NOOP("OpenTypeNames", "Cursive Positioning")},
    {"dlig", QT_TRANSLATE_NOOP("OpenTypeNames", "Discretionary Ligatures")},
    {"dnom", QT_TRANSLATE_NOOP("OpenTypeNames", "Denominators")},
    {"expt", QT_TRANSLATE_NOOP("OpenTypeNames", "Expert Forms")},
    {"falt", QT_TRANSLATE_NOOP("OpenTypeNames", "Final Glyph on Line Alternates")},
    {"frac", QT_TRANSLATE_NOOP("OpenTypeNames", "Fractions")},
    {"fwid", QT_TRANSLATE_NOOP("OpenTypeNames", "Full Widths")},
    {"halt", QT_TRANSLATE_NOOP("OpenTypeNames", "Alternate Half Widths")},
    {"hist", QT_TRANSLATE_NOOP("OpenTypeNames", "Historical Forms")},
    {"hlig", QT_TRANSLATE_NOOP("OpenTypeNames", "Historical Ligatures")},
    {"hwid", QT_TRANSLATE_NOOP("OpenTypeNames", "Half Widths")},
    {"jp78", QT_TRANSLATE_NOOP("OpenTypeNames", "JIS78 Forms")},
    {"jp83", QT_TRANSLATE_NOOP("OpenTypeNames", "JIS83 Forms")},
    {"jp90", QT_TRANSLATE_NOOP("OpenTypeNames", "JIS90 Forms")},
    {"jp04", QT_TRANSLATE_NOOP("OpenTypeNames", "JIS2004 Forms")},
    {"kern", QT_TRANSLATE_NOOP("OpenTypeNames", "Kerning")},
    {"liga", QT_TRANSLATE_NOOP("OpenTypeNames", "Standard Ligatures")},
    {"lnum", QT_TRANSLATE_NOOP("OpenTypeNames", "Lining Figures")},
    {"locl", QT_TRANSLATE_NOOP("OpenTypeNames", "Localized Forms")},
    {"mark", QT_TRANSLATE_NOOP("OpenTypeNames", "Mark Positioning")},
    {"mkmk", QT_TRANSLATE_NOOP("OpenTypeNames", "Mark to Mark Positioning")},
    {"nalt", QT_TRANSLATE_NOOP("OpenTypeNames", "Alternate Annotation Forms")},
    {"numr", QT_TRANSLATE_NOOP("OpenTypeNames", "Numerators")},
    {"onum", QT_TRANSLATE_NOOP("OpenTypeNames", "Oldstyle Figures")},
    {"ordn", QT_TRANSLATE_NOOP("OpenTypeNames", "Ordinals")},
    {"ornm", QT_TRANSLATE_NOOP("OpenTypeNames", "Ornaments")},
    {"palt", QT_TRANSLATE_NOOP("OpenTypeNames", "Proportional Alternate Widths")},
    {"pcap", QT_TRANSLATE_NOOP("OpenTypeNames", "Petite Capitals")},
    {"pnum", QT_TRANSLATE_NOOP("OpenTypeNames", "Proportional Figures")},
    {"pwid", QT_TRANSLATE_NOOP("OpenTypeNames", "Proportional Widths")},
    {"qwid", QT_TRANSLATE_NOOP("OpenTypeNames", "Quarter Widths")},
    {"rlig", QT_TRANSLATE_NOOP("OpenTypeNames", "Required Ligatures")},
    {"rvrn", QT_TRANSLATE_NOOP("OpenTypeNames", "Required Variation Alternates")},
    {"salt", QT_TRANSLATE_NOOP("OpenTypeNames", "Stylistic Alternates")},
    {"sinf", QT_TRANSLATE_NOOP("OpenTypeNames", "Scientific Inferiors")},
    {"smcp", QT_TRANSLATE_NOOP("OpenTypeNames", "Small Capitals")},
    {"smpl", QT_TRANSLATE_NOOP("OpenTypeNames", "Simplified Forms")},
    {"subs", QT_TRANSLATE_NOOP("OpenTypeNames", "Subscript")},
    {"sups", QT_TRANSLATE_NOOP("OpenTypeNames", "Superscript")},
    {"swsh", QT_TRANSLATE_NOOP("OpenTypeNames", "Swash")},
    {"titl", QT_TRANSLATE_NOOP("OpenTypeNames", "Titling")},
    {"tnum", QT_TRANSLATE_NOOP("OpenTypeNames", "Tabular Figures")},
    {"trad", QT_TRANSLATE_NOOP("OpenTypeNames", "Traditional Forms")},
    {"twid", QT_TRANSLATE_NOOP("OpenTypeNames", "Third Widths")},
    {"unic", QT_TRANSLATE_NOOP("OpenTypeNames", "Unicase")},
    {"valt", QT_TRANSLATE_NOOP("OpenTypeNames", "Alternate Vertical Metrics")},
    {"vert", QT_TRANSLATE_NOOP("OpenTypeNames", "Vertical Writing")},
    {"vkrn", QT_TRANSLATE_NOOP("OpenTypeNames", "Vertical Kerning")},
    {"vrt2", QT_TRANSLATE_NOOP("OpenTypeNames", "Vertical Alternates and Rotation")},
    {"zero", QT_TRANSLATE_NOOP("OpenTypeNames", "Slashed Zero")},
};

// The context must stay the same as in the QT_TRANSLATE_NOOP entries, or the lookup finds no
// translation and returns the source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("OpenTypeNames", text);
}

// Names a feature whose tag is a two-letter prefix and a number from 01 to 99. Gives an empty
// string for any other tag, which featureName() takes as a cue to try the next pattern. The name
// needs a %1 for the number.
QString numbered(const QString& tag, const char* prefix, const char* name)
{
    static const QRegularExpression digits(QStringLiteral("^\\d\\d$"));
    const QString number = tag.mid(2);
    // The pattern wants exactly two digits, so "ss1" and "ss001" are refused, and "ss00" is ruled
    // out separately because numbering starts at 01.
    if (!tag.startsWith(QLatin1String(prefix)) || !digits.match(number).hasMatch() || number == QLatin1String("00"))
        return {};
    // Going through an integer drops the leading zero: "ss03" gives "Stylistic Set 3". The number
    // is put in after translation, so one translated text serves every number.
    return QCoreApplication::translate("OpenTypeNames", name).arg(number.toInt());
}

} // namespace

// Sources are tried from the most specific to the least, and the first that gives a name wins.
QString OpenTypeNames::featureName(const QString& tag, const QString& fontName)
{
    // A name of nothing but spaces becomes empty here and counts as no name.
    const QString own = fontName.trimmed();
    if (!own.isEmpty())
        return own;
    for (const Registered& feature : registeredFeatures) {
        if (tag == QLatin1String(feature.tag))
            return translated(feature.name);
    }
    // The numbered families have no rows in the table, so they are matched by pattern once the
    // table has failed.
    if (QString set = numbered(tag, "ss", QT_TRANSLATE_NOOP("OpenTypeNames", "Stylistic Set %1")); !set.isEmpty())
        return set;
    if (QString variant = numbered(tag, "cv", QT_TRANSLATE_NOOP("OpenTypeNames", "Character Variant %1"));
        !variant.isEmpty())
        return variant;
    // Tags shorter than four characters are padded with spaces, which are dropped for display.
    return tag.trimmed();
}

// Required features count as on too, so of this list only "calt", "clig", "kern", "liga" and
// "locl" depend on being named here; the rest are also in the list of isRequired().
bool OpenTypeNames::isOnByDefault(const QString& tag)
{
    static const QStringList onByDefault{
        QStringLiteral("calt"), QStringLiteral("ccmp"), QStringLiteral("clig"), QStringLiteral("curs"),
        QStringLiteral("kern"), QStringLiteral("liga"), QStringLiteral("locl"), QStringLiteral("mark"),
        QStringLiteral("mkmk"), QStringLiteral("rlig"), QStringLiteral("rvrn"), QStringLiteral("rclt"),
        QStringLiteral("dist"),
    };
    // Through isRequired(), a tag that is not four lower-case letters or digits is also reported
    // as on.
    return onByDefault.contains(tag) || isRequired(tag);
}

// True for the listed tags and for any tag that does not have the registered form. A new shaping
// feature has to be added to the list, or it is treated as a choice of style.
bool OpenTypeNames::isRequired(const QString& tag)
{
    // Mark placement, joining and the complex scripts' reordering and forms.
    static const QStringList required{
        QStringLiteral("abvf"), QStringLiteral("abvm"), QStringLiteral("abvs"), QStringLiteral("akhn"),
        QStringLiteral("blwf"), QStringLiteral("blwm"), QStringLiteral("blws"), QStringLiteral("cfar"),
        QStringLiteral("cjct"), QStringLiteral("dist"), QStringLiteral("fin2"), QStringLiteral("fin3"),
        QStringLiteral("fina"), QStringLiteral("half"), QStringLiteral("haln"), QStringLiteral("init"),
        QStringLiteral("isol"), QStringLiteral("ljmo"), QStringLiteral("med2"), QStringLiteral("medi"),
        QStringLiteral("nukt"), QStringLiteral("pref"), QStringLiteral("pres"), QStringLiteral("pstf"),
        QStringLiteral("psts"), QStringLiteral("rclt"), QStringLiteral("rkrf"), QStringLiteral("rphf"),
        QStringLiteral("stch"), QStringLiteral("tjmo"), QStringLiteral("vatu"), QStringLiteral("vjmo"),
        QStringLiteral("ccmp"), QStringLiteral("mark"), QStringLiteral("mkmk"), QStringLiteral("rlig"),
        QStringLiteral("rvrn"), QStringLiteral("curs"),
    };
    // Registered tags are four lower-case letters or digits; the shaper's own
    // pseudo-features (" RQD") are not for the user.
    static const QRegularExpression registered(QStringLiteral("^[a-z0-9]{4}$"));
    // The pattern also rejects upper-case letters, spaces and other lengths, so "SS01" and an
    // empty tag both count as required.
    return required.contains(tag) || !registered.match(tag).hasMatch();
}

// Goes from the OpenType tag to HarfBuzz's script, then to its four-letter ISO 15924 code, then to
// Qt's name: "cyrl" becomes "Cyrl", then "Cyrillic".
QString OpenTypeNames::scriptName(const QString& tag)
{
    const QByteArray latin = tag.toLatin1();
    // HarfBuzz pads a short tag with spaces to four characters. It also knows the newer script
    // tags, so "dev2" leads to the same script as "deva".
    const hb_script_t script = hb_ot_tag_to_script(hb_tag_from_string(latin.constData(), int(latin.size())));
    char iso[4];
    // A HarfBuzz script value is its ISO code packed into a tag. Exactly four characters are
    // written with no terminating null, so the length has to be given when the string is built.
    hb_tag_to_string(hb_tag_t(script), iso);
    const QLocale::Script known = QLocale::codeToScript(QString::fromLatin1(iso, 4));
    return known != QLocale::AnyScript ? QLocale::scriptToString(known) : tag.trimmed();
}

// Goes from the OpenType tag to a BCP 47 language code and then to Qt's name: "SRB " becomes "sr",
// then "Serbian".
QString OpenTypeNames::languageName(const QString& tag)
{
    const QByteArray latin = tag.toLatin1();
    const hb_language_t language = hb_ot_tag_to_language(hb_tag_from_string(latin.constData(), int(latin.size())));
    // A null language gives an empty code, which Qt does not recognise, so the tag is shown.
    const QString code = language ? QString::fromLatin1(hb_language_to_string(language)) : QString();
    // Only the primary subtag is looked up, so a code with a script or region, such as "zh-hans",
    // is named by "zh" alone.
    const QLocale::Language known = QLocale::codeToLanguage(code.section(QLatin1Char('-'), 0, 0));
    // HarfBuzz gives a tag it cannot map a private-use code starting with "x-", which names no
    // real language, so the tag is shown instead.
    return known != QLocale::AnyLanguage && !code.startsWith(QLatin1String("x-"))
               ? QLocale::languageToString(known) : tag.trimmed();
}
