// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfaces.h"

#include <QCoreApplication>

#include "platform/sfntname.h"
#include "platform/systemfiles.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <array>

namespace {

// A FreeType library may not be used by two threads at once, so each thread has one.
struct Library
{
    FT_Library library = nullptr;
    // A failed start leaves a null handle, which the public functions test for before they open a
    // face.
    Library() { if (FT_Init_FreeType(&library) != 0) library = nullptr; }
    ~Library() { if (library) FT_Done_FreeType(library); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

FT_Library threadLibrary()
{
    // Made on a thread's first call and freed when the thread ends, so a face must be closed
    // before that, on the thread that opened it.
    thread_local Library library;
    return library.library;
}

// Lets a unique_ptr own a face, so that every return path closes it.
struct FaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// FreeType reads from the bytes in place and does not copy them, so they must outlive the returned
// face. Null when the data is no font FreeType knows or has no face at this index.
FacePtr openFace(const QByteArray& bytes, FT_Long index)
{
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(threadLibrary(), reinterpret_cast<const FT_Byte*>(bytes.constData()),
                           FT_Long(bytes.size()), index, &face) != 0)
        return nullptr;
    return FacePtr(face);
}

// Font tables are big-endian: the bytes 01 02 give 258. The caller makes sure that two bytes are
// there.
quint16 be16(const unsigned char* p)
{
    return quint16((p[0] << 8) | p[1]);
}

// The name IDs a record keeps, in the order of the slots below.
constexpr std::array<quint16, 11> nameIds = {1, 2, 4, 5, 6, 8, 9, 13, 14, 16, 17};
// Each value is a position in nameIds, so the two lists must change together: typoFamily is 9, and
// nameIds[9] is 16.
enum Slot { family, subfamily, full, version, postScript, manufacturer, designer, license, licenseUrl,
            typoFamily, typoSubfamily };

// Walks the name table's records and keeps, for each slot, the text with the lowest
// SfntName::preference score. Slots stay empty when the face is not an SFNT, the table is missing
// or nothing in it could be used.
std::array<QString, nameIds.size()> readNames(FT_Face face)
{
    std::array<QString, nameIds.size()> result;
    if (!FT_IS_SFNT(face))
        return result;
    FT_ULong length = 0;
    // With a null buffer FreeType only reports the table's length. Less than the 6-byte header is
    // useless, and the 16 MiB limit bounds the allocation below.
    if (FT_Load_Sfnt_Table(face, TTAG_name, 0, nullptr, &length) != 0 || length < 6 || length > (16u << 20))
        return result;
    QByteArray table(qsizetype(length), Qt::Uninitialized);
    auto* data = reinterpret_cast<unsigned char*>(table.data());
    if (FT_Load_Sfnt_Table(face, TTAG_name, 0, data, &length) != 0)
        return result;
    const quint32 count = be16(data + 2);
    const quint32 storage = be16(data + 4);
    std::array<int, nameIds.size()> best;
    best.fill(-1);
    for (quint32 i = 0; i < count; ++i) {
        // Records of 12 bytes follow the 6-byte header, so record 2 starts at 6 + 24 = 30 and
        // needs a table of at least 42 bytes. The count comes from the font, so the loop ends at
        // the first record that does not fit.
        const quint64 at = 6 + quint64(i) * 12;
        if (at + 12 > length)
            break;
        const unsigned char* record = data + at;
        const quint16 nameId = be16(record + 6);
        const auto slot = std::find(nameIds.begin(), nameIds.end(), nameId);
        if (slot == nameIds.end())
            continue;
        const auto n = std::size_t(slot - nameIds.begin());
        const quint32 textLength = be16(record + 8);
        // The record's offset counts from the start of the text storage: storage 150 and offset 20
        // put the text at byte 170. Text reaching past the table's end is skipped.
        const quint64 textStart = quint64(storage) + be16(record + 10);
        if (textLength == 0 || textStart + textLength > length)
            continue;
        const int score = SfntName::preference(be16(record), be16(record + 2), be16(record + 4));
        // A negative score rules the record out. On equal scores the earlier record stays.
        if (score < 0 || (best[n] >= 0 && best[n] <= score))
            continue;
        QString text = SfntName::decode(be16(record), be16(record + 2),
                                        QByteArrayView(table.constData() + textStart, textLength)).trimmed();
        // Blank text leaves the slot's score alone, so that a later record with a worse score can
        // still fill it.
        if (text.isEmpty())
            continue;
        best[n] = score;
        result[n] = std::move(text);
    }
    return result;
}

QString patternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// Unpacks the tag from its highest byte down, so 0x77676874 becomes "wght"; trimming removes the
// spaces that pad short tags.
QString tagText(FT_ULong tag)
{
    const char chars[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    return QString::fromLatin1(chars, 4).trimmed();
}

// The script and feature tags of GSUB and GPOS, read from the two lists' records
// alone: asking HarfBuzz would first check the whole of both tables, which in a large
// CJK font costs more than everything else we read.
void readLayoutTags(FT_Face face, QStringList& scripts, QStringList& features)
{
    // Reads part of a table without loading the rest, and succeeds only if the whole length was
    // read.
    const auto readAt = [face](FT_ULong tag, FT_ULong offset, FT_ULong length, unsigned char* into) {
        FT_ULong size = length;
        return FT_Load_Sfnt_Table(face, tag, FT_Long(offset), into, &size) == 0 && size == length;
    };
    // A list is a 2-byte count followed by 6-byte records, each a 4-byte tag and a 2-byte offset
    // that is ignored here. For 3 records, 18 bytes are read from listOffset + 2. An offset of 0
    // means there is no list.
    const auto listTags = [&](FT_ULong table, FT_ULong listOffset, QStringList& into) {
        unsigned char countBytes[2];
        if (listOffset == 0 || !readAt(table, listOffset, 2, countBytes))
            return;
        const quint16 count = be16(countBytes);
        QByteArray records(qsizetype(count) * 6, Qt::Uninitialized);
        if (count == 0 || !readAt(table, listOffset + 2, FT_ULong(records.size()), reinterpret_cast<unsigned char*>(records.data())))
            return;
        for (quint16 i = 0; i < count; ++i) {
            const QString tag = QString::fromLatin1(records.constData() + i * 6, 4).trimmed();
            if (!tag.isEmpty() && std::all_of(tag.begin(), tag.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }))
                into.append(tag);
        }
    };
    for (FT_ULong table : {FT_ULong(TTAG_GSUB), FT_ULong(TTAG_GPOS)}) {
        unsigned char header[10];
        // Only major version 1 is read; its header holds the script list's offset at byte 4 and
        // the feature list's at byte 6.
        if (!readAt(table, 0, 10, header) || be16(header) != 1)
            continue;
        listTags(table, be16(header + 4), scripts);
        listTags(table, be16(header + 6), features);
    }
    // Both tables add to the same two lists, and a feature tag may have several records in one
    // table, so repeats are normal.
    for (QStringList* tags : {&scripts, &features}) {
        tags->sort();
        tags->removeDuplicates();
    }
}

// The Unicode code points the face maps to a glyph, as ranges.
QList<FontFaces::CodePointRange> coverageOf(FT_Face face, qint64& count)
{
    // The ranges come out ascending and without overlap: the codes 65, 66, 67 and 97 give 65-67
    // and 97-97, with a count of 4. A face without a Unicode character map gives no ranges and a
    // count of 0.
    QList<FontFaces::CodePointRange> ranges;
    count = 0;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return ranges;
    FT_UInt glyph = 0;
    // FreeType signals the end of the map with glyph 0, not with a special code.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
        if (code > 0x10FFFF)
            break;
        const auto codePoint = char32_t(code);
        if (!ranges.isEmpty() && ranges.last().last + 1 == codePoint)
            ranges.last().last = codePoint;
        else if (ranges.isEmpty() || codePoint > ranges.last().last)
            ranges.append({codePoint, codePoint});
        else
            continue;   // a damaged map that goes backwards
        ++count;
    }
    return ranges;
}

// Runs after the name table has been read, because it fills only those names that are still empty.
// When fontconfig cannot describe the face, the record stays as it was.
void readFontconfig(FT_Face face, const QString& path, int index, FontFaces::Face& out)
{
    FaceRecord& record = out.record;
    const QByteArray file = SystemFiles::encodePath(path);
    FcPattern* pattern = FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(file.constData()),
                                             unsigned(index), nullptr);
    if (!pattern)
        return;
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch && langs) {
        // FcLangSetGetLangs makes a new set that must be destroyed here, while langs itself
        // belongs to the pattern.
        if (FcStrSet* set = FcLangSetGetLangs(langs)) {
            if (FcStrList* list = FcStrListCreate(set)) {
                while (FcChar8* lang = FcStrListNext(list))
                    record.languages.append(QString::fromUtf8(reinterpret_cast<const char*>(lang)));
                FcStrListDone(list);
            }
            FcStrSetDestroy(set);
        }
        record.languages.sort();
    }
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing) == FcResultMatch)
        record.monospace = spacing == FC_MONO || spacing == FC_CHARCELL;
    FcBool color = FcFalse;
    if (FcPatternGetBool(pattern, FC_COLOR, 0, &color) == FcResultMatch)
        record.color = color;
    record.format = patternString(pattern, FC_FONTFORMAT);
    // Fonts without a name table (PCF, Type 1) are named by fontconfig alone.
    if (record.family.isEmpty())
        record.family = patternString(pattern, FC_FAMILY);
    if (record.style.isEmpty())
        record.style = patternString(pattern, FC_STYLE);
    if (record.fullName.isEmpty())
        record.fullName = patternString(pattern, FC_FULLNAME);
    if (record.postScriptName.isEmpty())
        record.postScriptName = patternString(pattern, FC_POSTSCRIPT_NAME);
    FcPatternDestroy(pattern);
}

// Asks only for each table's length, so no colour data is loaded.
bool hasColorTables(FT_Face face)
{
    for (FT_ULong tag : {FT_MAKE_TAG('C', 'O', 'L', 'R'), FT_MAKE_TAG('C', 'B', 'D', 'T'), FT_MAKE_TAG('s', 'b', 'i', 'x'),
                         FT_MAKE_TAG('S', 'V', 'G', ' ')}) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0)
            return true;
    }
    return false;
}

FontFaces::Face readFace(FT_Face face, const QString& path, int index, bool askFontconfig)
{
    FontFaces::Face out;
    FaceRecord& record = out.record;
    record.faceIndex = index;
    const auto names = readNames(face);
    // The typographic names win over the older pair, which splits large families: "Foo Light" /
    // "Regular" with typographic "Foo" / "Light" is recorded as "Foo" / "Light". Family and style
    // each fall back on their own.
    record.family = !names[typoFamily].isEmpty() ? names[typoFamily] : names[family];
    record.style = !names[typoSubfamily].isEmpty() ? names[typoSubfamily] : names[subfamily];
    record.fullName = names[full];
    record.postScriptName = names[postScript];
    if (record.postScriptName.isEmpty()) {
        if (const char* ps = FT_Get_Postscript_Name(face))
            record.postScriptName = QString::fromLatin1(ps);
    }
    record.version = names[version];
    record.manufacturer = names[manufacturer];
    record.designer = names[designer];
    record.licenseDescription = names[license];
    record.licenseUrl = names[licenseUrl];
    record.glyphCount = int(qMax<FT_Long>(0, face->num_glyphs));

    // FreeType sets the version to 0xFFFF when the font has no OS/2 table; the other fields mean
    // nothing then.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        record.weightClass = os2->usWeightClass;
        record.widthClass = os2->usWidthClass;
        record.italic = os2->fsSelection & (1 << 0);
        record.oblique = os2->fsSelection & (1 << 9);
        QString vendor;
        for (FT_Char c : os2->achVendID) {
            // Drops NUL padding and other unprintable bytes from the four-character vendor tag.
            if (c >= 0x20 && c < 0x7F)
                vendor.append(QLatin1Char(c));
        }
        record.vendorId = vendor.trimmed();
    }
    // Bit 1 of the head table's style is italic. It can add to what OS/2 said but not take it
    // back.
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        record.italic = record.italic || (head->Mac_Style & 2);
    // Other formats have neither table, so FreeType's own style flag decides.
    if (!FT_IS_SFNT(face))
        record.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;

    if (FT_HAS_MULTIPLE_MASTERS(face)) {
        FT_MM_Var* mm = nullptr;
        // FT_Get_MM_Var allocates the description, which has to be freed with the library the face
        // came from. At most 64 axes are recorded, whatever number the font claims.
        if (FT_Get_MM_Var(face, &mm) == 0 && mm) {
            for (FT_UInt i = 0; i < mm->num_axis && i < 64; ++i)
                record.axes.append(tagText(mm->axis[i].tag));
            record.namedInstances = int(mm->num_namedstyles);
            FT_Done_MM_Var(threadLibrary(), mm);
        }
    }

    if (!askFontconfig) {
        // A later face of a collection: fontconfig gives every face of a collection the
        // languages of its first (so does the desktop's font cache), and working out the
        // character set it would throw away is the most costly step of all. The caller
        // copies them (takeCollectionFacts).
        record.monospace = FT_IS_FIXED_WIDTH(face);
        record.color = hasColorTables(face);
        // Stands in for the naming that readFontconfig does, again only where the name table gave
        // nothing.
        if (record.family.isEmpty() && face->family_name)
            record.family = QString::fromUtf8(face->family_name);
        if (record.style.isEmpty() && face->style_name)
            record.style = QString::fromUtf8(face->style_name);
    } else {
        readFontconfig(face, path, index, out);
    }
    // The coverage is each face's own, from its character map.
    out.coverage = coverageOf(face, record.codePointCount);

    if (FT_IS_SFNT(face))
        readLayoutTags(face, record.scripts, record.features);
    return out;
}

} // namespace

int FontFaces::faceCount(const QByteArray& bytes)
{
    if (!threadLibrary())
        return 0;
    // Face index -1 only checks the format and counts the faces.
    FacePtr face = openFace(bytes, -1);
    if (!face)
        return 0;
    // The result lies between 1 and maxFaces for data that FreeType recognises, which leaves 0 to
    // mean that it is not a font.
    return int(std::clamp<FT_Long>(face->num_faces, 1, FT_Long(maxFaces)));
}

std::optional<FontFaces::Face> FontFaces::readFace(const QByteArray& bytes, const QString& path, int index,
                                                   bool askFontconfig)
{
    if (!threadLibrary())
        return std::nullopt;
    FacePtr face = openFace(bytes, index);
    if (!face)
        return std::nullopt;
    // The leading :: picks the function above rather than this member. The face is closed on
    // return, so the result must not point into it.
    return ::readFace(face.get(), path, index, askFontconfig);
}

// Copies the two fields that only readFontconfig sets, for a face read with askFontconfig false.
void FontFaces::takeCollectionFacts(Face& later, const Face& first)
{
    later.record.languages = first.record.languages;
    later.record.format = first.record.format;
}

// Counts the faces, then reads them in turn and skips any that does not open. A face's position in
// the result can therefore differ from its index in the file, which record.faceIndex keeps.
FontFaces::Result FontFaces::read(const QByteArray& bytes, const QString& path)
{
    Result result;
    if (!threadLibrary()) {
        result.error = QCoreApplication::translate("FontFaces", "FreeType could not start");
        return result;
    }
    const int count = faceCount(bytes);
    if (count == 0) {
        result.error = QCoreApplication::translate("FontFaces", "Not a font file");
        return result;
    }
    for (int index = 0; index < count; ++index) {
        // Fontconfig is asked until one face has been read, not just for index 0: if face 0 does
        // not open, face 1 is asked about and supplies the shared facts for those after it.
        std::optional<Face> face = readFace(bytes, path, index, result.faces.isEmpty());
        if (!face)
            continue;
        if (!result.faces.isEmpty())
            takeCollectionFacts(*face, result.faces.first());
        result.faces.append(std::move(*face));
    }
    return result;
}
