// SPDX-License-Identifier: GPL-3.0-or-later
// What the layout tables of a face offer: its features, scripts and languages, and the
// mapping of code points to glyphs.
#include "platform/harfbuzzface.h"

#include <QLocale>

#include <hb.h>
#include <hb-ot.h>

#include <algorithm>
#include <array>

namespace {

// GSUB comes first, so when both tables name the same feature, the name from GSUB is kept.
constexpr std::array<hb_tag_t, 2> layoutTables{HB_OT_TAG_GSUB, HB_OT_TAG_GPOS};

// The name table's entry in the user's language, else in English, else the first.
QString nameOf(hb_face_t* face, hb_ot_name_id_t id)
{
    // Asks for the length first, then fetches the text. The length leaves out the terminating zero
    // that HarfBuzz also writes, hence the extra element; afterwards size holds the units written
    // without it.
    auto read = [&](hb_language_t language) {
        unsigned int length = hb_ot_name_get_utf16(face, id, language, nullptr, nullptr);
        if (length == 0)
            return QString();
        QList<uint16_t> text(qsizetype(length) + 1, 0);
        unsigned int size = length + 1;
        hb_ot_name_get_utf16(face, id, language, &size, text.data());
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), qsizetype(size));
    };
    const QByteArray user = QLocale().bcp47Name().toLatin1();
    QString name = read(hb_language_from_string(user.constData(), int(user.size())));
    if (name.isEmpty())
        name = read(hb_language_from_string("en", 2));
    if (name.isEmpty())
        name = read(HB_LANGUAGE_INVALID);
    // A name made only of spaces ends up empty, which layoutFeatures() treats as no name.
    return name.trimmed();
}

// Collects a whole tag list from a HarfBuzz getter in two calls: one without a buffer for the
// total, one to fill the list. The second call sets total to the number written, and the list is
// cut to that. Positions in the result are HarfBuzz's own indices, which layoutScripts() relies
// on.
template<typename Tag>
QList<Tag> tagsOf(unsigned int (*get)(hb_face_t*, hb_tag_t, unsigned int, unsigned int*, Tag*),
                  hb_face_t* face, hb_tag_t table)
{
    unsigned int total = get(face, table, 0, nullptr, nullptr);
    QList<Tag> tags(qsizetype(total), Tag{});
    get(face, table, 0, &total, tags.data());
    tags.resize(qsizetype(total));
    return tags;
}

} // namespace

// A table may list one tag many times, for different scripts and languages, and GPOS may repeat
// tags from GSUB. The first sighting adds the entry; later ones can only supply a name that is
// still lacking.
QList<HarfBuzzFace::LayoutFeature> HarfBuzzFace::layoutFeatures() const
{
    QList<LayoutFeature> features;
    for (const hb_tag_t table : layoutTables) {
        const unsigned int total = hb_ot_layout_table_get_feature_tags(hbFace, table, 0, nullptr, nullptr);
        for (unsigned int index = 0; index < total; ++index) {
            hb_tag_t tag = 0;
            // Fetches one tag at a time, so that index also identifies the feature in the name
            // lookup below.
            unsigned int one = 1;
            hb_ot_layout_table_get_feature_tags(hbFace, table, index, &one, &tag);
            const bool known = std::any_of(features.cbegin(), features.cend(),
                                           [tag](const LayoutFeature& f) { return f.tag == tag; });
            // Stays invalid for a feature without a label of its own, and then no name is looked
            // up.
            hb_ot_name_id_t label = HB_OT_NAME_ID_INVALID;
            hb_ot_layout_feature_get_name_ids(hbFace, table, index, &label, nullptr, nullptr, nullptr, nullptr);
            const QString name = label != HB_OT_NAME_ID_INVALID ? nameOf(hbFace, label) : QString();
            if (!known) {
                features.append({tag, name});
            } else if (!name.isEmpty()) {
                for (LayoutFeature& feature : features) {
                    if (feature.tag == tag && feature.fontName.isEmpty())
                        feature.fontName = name;
                }
            }
        }
    }
    std::sort(features.begin(), features.end(),
              [](const LayoutFeature& a, const LayoutFeature& b) { return a.tag < b.tag; });
    return features;
}

QList<HarfBuzzFace::LayoutScript> HarfBuzzFace::layoutScripts() const
{
    QList<LayoutScript> scripts;
    for (const hb_tag_t table : layoutTables) {
        const QList<hb_tag_t> tags = tagsOf<hb_tag_t>(hb_ot_layout_table_get_script_tags, hbFace, table);
        // The index must keep counting over the skipped default script, because the language
        // queries below address scripts by their position in the table.
        for (qsizetype scriptIndex = 0; scriptIndex < tags.size(); ++scriptIndex) {
            const hb_tag_t tag = tags[scriptIndex];
            if (tag == HB_OT_TAG_DEFAULT_SCRIPT)
                continue;
            auto found = std::find_if(scripts.begin(), scripts.end(),
                                      [tag](const LayoutScript& s) { return s.script == tag; });
            if (found == scripts.end()) {
                scripts.append(LayoutScript{tag, {}});
                // Appending may move the list's storage, so the iterator is taken anew.
                found = scripts.end() - 1;
            }
            // The count covers only the languages listed by tag; the script's default system is
            // not among them.
            unsigned int total = hb_ot_layout_script_get_language_tags(hbFace, table, unsigned(scriptIndex), 0,
                                                                      nullptr, nullptr);
            QList<hb_tag_t> languages(qsizetype(total), hb_tag_t{});
            hb_ot_layout_script_get_language_tags(hbFace, table, unsigned(scriptIndex), 0, &total, languages.data());
            for (qsizetype i = 0; i < qsizetype(total); ++i) {
                // GSUB and GPOS often list the same language for a script; it is kept once.
                if (!found->languages.contains(languages[i]))
                    found->languages.append(languages[i]);
            }
        }
    }
    for (LayoutScript& script : scripts)
        std::sort(script.languages.begin(), script.languages.end());
    std::sort(scripts.begin(), scripts.end(),
              [](const LayoutScript& a, const LayoutScript& b) { return a.script < b.script; });
    return scripts;
}

QList<HarfBuzzFace::MappedGlyph> HarfBuzzFace::glyphMapping() const
{
    const QList<char32_t> codes = codePoints();
    // Parallel to codes: glyphs[i] belongs to codes[i]. A slot that the lookup does not fill stays
    // 0, the .notdef glyph.
    QList<hb_codepoint_t> glyphs(codes.size(), 0);
    hb_font_t* font = hb_font_create(hbFace);
    // The code points are passed to HarfBuzz without conversion, so both types must have the same
    // size.
    static_assert(sizeof(char32_t) == sizeof(hb_codepoint_t));
    hb_font_get_nominal_glyphs(font, unsigned(codes.size()), reinterpret_cast<const hb_codepoint_t*>(codes.constData()),
                               sizeof(char32_t), glyphs.data(), sizeof(hb_codepoint_t));
    hb_font_destroy(font);
    QList<MappedGlyph> mapping;
    mapping.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        mapping.append({codes[i], quint32(glyphs[i])});
    return mapping;
}

QString HarfBuzzFace::tagText(quint32 tag)
{
    char text[4];
    hb_tag_to_string(tag, text);
    // HarfBuzz writes exactly four characters and no terminating zero, so the length must be
    // given. Padding spaces are kept, as in "SRB ".
    return QString::fromLatin1(text, 4);
}

quint32 HarfBuzzFace::tagFrom(QStringView text)
{
    const QByteArray latin = text.toLatin1();
    if (latin.isEmpty() || latin.size() > 4)
        return 0;
    // The first character lands in the highest byte and short text is filled up with spaces:
    // "wght" gives 0x77676874, "SRB" gives 0x53524220.
    return hb_tag_from_string(latin.constData(), int(latin.size()));
}
