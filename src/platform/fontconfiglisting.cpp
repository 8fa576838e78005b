// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontconfiglisting.h"

#include "platform/systemfiles.h"


#include <fontconfig/fontconfig.h>

namespace {

// Loads a fontconfig configuration of its own and answers two questions from it: which fonts it
// lists, and which file it picks for a family and style. The constructor loads the configuration
// and builds its font set, both queries come back empty when that failed, and the destructor frees
// it. Strings read from a pattern belong to that pattern, so they are copied into Qt types before
// it is destroyed.
QStringList strings(FcPattern* pattern, const char* object)
{
    QStringList values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
    return values;
}

} // namespace

FontconfigListing::FontconfigListing()
{
    config = FcConfigCreate();
    if (!config)
        return;
    // Parsing reads the rules and folders; FcConfigBuildFonts then fills the font set that both
    // queries search. If either fails the configuration is dropped, so a non-null config has a
    // font set.
    if (!FcConfigParseAndLoad(config, nullptr, FcFalse) || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        config = nullptr;
    }
}

FontconfigListing::~FontconfigListing()
{
    if (config)
        FcConfigDestroy(config);
}

QList<FontconfigListing::Font> FontconfigListing::fonts() const
{
    QList<Font> fonts;
    if (!config)
        return fonts;
    // An empty pattern matches every font. The object set names the properties copied into the
    // results, so a property read below must also be listed here.
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(config, all, objects);
    if (set) {
        fonts.reserve(set->nfont);
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* pattern = set->fonts[i];
            FcChar8* file = nullptr;
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            Font font;
            font.file = SystemFiles::decodePath(reinterpret_cast<const char*>(file));
            FcPatternGetInteger(pattern, FC_INDEX, 0, &font.index);
            font.families = strings(pattern, FC_FAMILY);
            font.styles = strings(pattern, FC_STYLE);
            fonts.append(std::move(font));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return fonts;
}

QString FontconfigListing::match(const QString& family, const QString& style) const
{
    if (!config)
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    if (!style.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.toUtf8().constData()));
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // rules, the second fills in properties still unset. The match is the nearest font, so a
    // family that is not installed usually still yields a file.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* matched = FcFontMatch(config, pattern, &result);
    QString file;
    FcChar8* value = nullptr;
    if (matched && FcPatternGetString(matched, FC_FILE, 0, &value) == FcResultMatch)
        file = SystemFiles::decodePath(reinterpret_cast<const char*>(value));
    if (matched)
        FcPatternDestroy(matched);
    FcPatternDestroy(pattern);
    return file;
}
