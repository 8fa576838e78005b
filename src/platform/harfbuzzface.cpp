// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/harfbuzzface.h"

#include "platform/systemfiles.h"

#include <hb.h>
#include <hb-ot.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// No font comes near this; it keeps a stray disk image from being read into memory.
constexpr qint64 maximumFileSize = qint64(1) << 30;

// Anonymous memory for one face's bytes; null when there is none to be had. A font is
// one large block, and the C library keeps freed large blocks in its heap once it has
// seen a few of them, so a registry that drops fonts to stay within a budget would
// not shrink; a mapping of our own goes back to the system with the face. The file
// itself is read, not mapped: a mapped file raises SIGBUS when a font tool truncates
// it in place.
std::shared_ptr<char> anonymousMemory(size_t size)
{
    if (size == 0)
        return nullptr;
    void* start = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (start == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<char>(static_cast<char*>(start), [size](char* p) { ::munmap(p, size); });
}

// Outline callbacks that append to a QPainterPath, in font units with y up.
void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->moveTo(x, y);
}
void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->lineTo(x, y);
}
void quadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->quadTo(cx, cy, x, y);
}
void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y,
             float x, float y, void*)
{
    static_cast<QPainterPath*>(data)->cubicTo(c1x, c1y, c2x, c2y, x, y);
}
void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*)
{
    static_cast<QPainterPath*>(data)->closeSubpath();
}

hb_draw_funcs_t* pathFuncs()
{
    static hb_draw_funcs_t* const funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// Reads a whole regular file into memory of its own; null when it cannot.
std::shared_ptr<char> readRegularFile(const QString& path, qsizetype* length)
{
    qint64 size = 0;
    const std::optional<int> opened = SystemFiles::openRegularFile(path, &size);
    if (!opened)
        return nullptr;
    const int fd = *opened;
    std::shared_ptr<char> memory;
    if (size > 0 && size <= maximumFileSize) {
        memory = anonymousMemory(size_t(size));
        qsizetype done = 0;
        while (memory && done < size) {
            const ssize_t n = ::read(fd, memory.get() + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                memory.reset();
            if (n <= 0)
                break;   // n == 0: the file shrank since it was opened; keep what is there
            done += n;
        }
        *length = done;
    }
    ::close(fd);
    return memory;
}

} // namespace

std::shared_ptr<const HarfBuzzFace> HarfBuzzFace::open(const QString& path, unsigned int faceIndex)
{
    qsizetype length = 0;
    std::shared_ptr<char> memory = readRegularFile(path, &length);
    return memory ? adopt(std::move(memory), length, faceIndex) : nullptr;
}

std::shared_ptr<const HarfBuzzFace> HarfBuzzFace::otherFace(unsigned int faceIndex) const
{
    return adopt(memory, data.size(), faceIndex);
}

std::shared_ptr<const HarfBuzzFace> HarfBuzzFace::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > maximumFileSize)
        return nullptr;
    std::shared_ptr<char> memory = anonymousMemory(size_t(bytes.size()));
    if (!memory)
        return nullptr;
    std::memcpy(memory.get(), bytes.constData(), size_t(bytes.size()));
    return adopt(std::move(memory), bytes.size());
}

std::shared_ptr<const HarfBuzzFace> HarfBuzzFace::adopt(std::shared_ptr<char> memory, qsizetype length,
                                                        unsigned int faceIndex)
{
    if (length <= 0)
        return nullptr;
    std::shared_ptr<HarfBuzzFace> face(new HarfBuzzFace);
    face->data = QByteArray::fromRawData(memory.get(), length);
    face->memory = std::move(memory);
    // The blob borrows the bytes, which the face keeps until it is destroyed.
    hb_blob_t* blob = hb_blob_create(face->data.constData(), unsigned(face->data.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->hbFace = hb_face_create(blob, faceIndex);
    hb_blob_destroy(blob);
    hb_face_make_immutable(face->hbFace);
    if (hb_face_get_glyph_count(face->hbFace) == 0)
        return nullptr;
    return face;
}

HarfBuzzFace::~HarfBuzzFace()
{
    // The face first: it may still point into the bytes.
    hb_face_destroy(hbFace);
}

QList<HarfBuzzFace::AxisValue> HarfBuzzFace::axisValues(const QHash<QString, double>& axes)
{
    QList<AxisValue> values;
    for (auto it = axes.begin(); it != axes.end(); ++it) {
        const QByteArray tag = it.key().toLatin1();
        if (tag.isEmpty() || tag.size() > 4 || !std::isfinite(it.value()))
            continue;
        values.append({hb_tag_from_string(tag.constData(), int(tag.size())), float(it.value())});
    }
    std::sort(values.begin(), values.end(), [](const AxisValue& a, const AxisValue& b) { return a.tag < b.tag; });
    return values;
}

unsigned int HarfBuzzFace::unitsPerEm() const
{
    return hb_face_get_upem(hbFace);
}

unsigned int HarfBuzzFace::glyphCount() const
{
    return hb_face_get_glyph_count(hbFace);
}

QList<char32_t> HarfBuzzFace::codePoints() const
{
    hb_set_t* set = hb_set_create();
    hb_face_collect_unicodes(hbFace, set);
    QList<char32_t> result;
    result.reserve(qsizetype(hb_set_get_population(set)));
    hb_codepoint_t cp = HB_SET_VALUE_INVALID;
    while (hb_set_next(set, &cp))
        result.append(char32_t(cp));
    hb_set_destroy(set);
    return result;
}

bool HarfBuzzFace::hasCharacter(char32_t codePoint) const
{
    hb_font_t* font = hb_font_create(hbFace);
    hb_codepoint_t glyph = 0;
    const bool found = hb_font_get_nominal_glyph(font, codePoint, &glyph);
    hb_font_destroy(font);
    return found;
}

HarfBuzzFace::Instance::Instance(const HarfBuzzFace& face, const QList<AxisValue>& axes)
    : font(hb_font_create(face.hbFace))
{
    // Positions and outlines in font units, so that one outline serves every size.
    const int upem = int(face.unitsPerEm());
    hb_font_set_scale(font, upem, upem);
    QList<hb_variation_t> variations;
    variations.reserve(axes.size());
    for (const AxisValue& axis : axes)
        variations.append({axis.tag, axis.value});
    hb_font_set_variations(font, variations.constData(), unsigned(variations.size()));
}

HarfBuzzFace::Instance::~Instance()
{
    hb_font_destroy(font);
}

HarfBuzzFace::LineMetrics HarfBuzzFace::Instance::lineMetrics() const
{
    hb_font_extents_t extents {};
    hb_font_get_h_extents(font, &extents);
    return {qreal(extents.ascender), qreal(extents.descender), qreal(extents.line_gap)};
}

HarfBuzzFace::ShapedRun HarfBuzzFace::Instance::shape(const QString& text, qsizetype from, qsizetype length) const
{
    return shape(text, from, length, ShapingOptions());
}

HarfBuzzFace::ShapedRun HarfBuzzFace::Instance::shape(const QString& text, qsizetype from, qsizetype length,
                                                     const ShapingOptions& options) const
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), unsigned(from),
                        int(length));
    // What is set here the guess keeps; it fills in the rest.
    if (options.script != 0) {
        const hb_script_t script = hb_ot_tag_to_script(options.script);
        if (script != HB_SCRIPT_UNKNOWN && script != HB_SCRIPT_INVALID)
            hb_buffer_set_script(buffer, script);
    }
    if (options.language != 0)
        hb_buffer_set_language(buffer, hb_ot_tag_to_language(options.language));
    hb_buffer_guess_segment_properties(buffer);
    QList<hb_feature_t> features;
    features.reserve(options.features.size());
    for (const FeatureValue& feature : options.features)
        features.append({feature.tag, feature.value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    hb_shape(font, buffer, features.constData(), unsigned(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    ShapedRun run;
    run.rightToLeft = HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer));
    run.glyphs.reserve(qsizetype(count));
    for (unsigned i = 0; i < count; ++i)
        run.glyphs.append({info[i].codepoint, info[i].cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
    hb_buffer_destroy(buffer);
    return run;
}

QPainterPath HarfBuzzFace::Instance::outline(quint32 glyph) const
{
    QPainterPath path;
    hb_font_get_glyph_shape(font, glyph, pathFuncs(), &path);
    return path;
}

qint32 HarfBuzzFace::Instance::advance(quint32 glyph) const
{
    return hb_font_get_glyph_h_advance(font, glyph);
}
