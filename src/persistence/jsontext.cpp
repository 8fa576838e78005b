// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/jsontext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace JsonText {

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What the byte loops below need to know of each byte, as one table look-up: they run
// over megabytes of paths, and a branch per byte costs more than the work itself.
enum ByteClass : unsigned char {
    Plain = 0,
    Escaped = 1,   // written with a backslash in front: '"', '\\', '/'
    Control = 2,   // below U+0020: needs a named or \u00XX escape
};

constexpr auto byteClass = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[size_t(c)] = Control;
    table['"'] = table['\\'] = table['/'] = Escaped;
    return table;
}();

// The character an escape stands for, by the letter after the backslash; 0 for letters
// this reader does not take (\u goes to the full parser, anything else is invalid).
constexpr auto unescaped = [] {
    std::array<unsigned char, 256> table{};
    table['"'] = '"';
    table['\\'] = '\\';
    table['/'] = '/';
    table['b'] = '\b';
    table['f'] = '\f';
    table['n'] = '\n';
    table['r'] = '\r';
    table['t'] = '\t';
    return table;
}();

// The number of bytes from p on that a string literal holds as they are: printable
// ASCII other than '"' and '\\'. Sixteen bytes are tested at a time where SSE2 is there
// (every x86-64 processor): a run is about as long as a folder name.
qsizetype plainRun(const char* p, const char* end)
{
    const char* const begin = p;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A signed comparison: bytes from 0x80 up are negative, so "below a space"
        // catches the controls and everything that is not ASCII at once.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote),
                                      _mm_cmpeq_epi8(bytes, backslash)),
                         _mm_cmplt_epi8(bytes, space));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return p - begin + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            break;
        ++p;
    }
    return p - begin;
}

// Writes text as a string literal, one UTF-16 unit at a time; for text with controls.
char* writeStringSlowly(char* o, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    *o++ = '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            if (byteClass[c] == Plain) {
                *o++ = char(c);
                continue;
            }
            *o++ = '\\';
            switch (c) {
            case u'"': *o++ = '"'; break;
            case u'\\': *o++ = '\\'; break;
            case u'/': *o++ = '/'; break;
            case u'\b': *o++ = 'b'; break;
            case u'\f': *o++ = 'f'; break;
            case u'\n': *o++ = 'n'; break;
            case u'\r': *o++ = 'r'; break;
            case u'\t': *o++ = 't'; break;
            default:
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = hex[c >> 4];
                *o++ = hex[c & 0xF];
            }
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            if (QChar::isSurrogate(c))
                c = QChar::ReplacementCharacter;
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    *o++ = '"';
    return o;
}

} // namespace

void appendString(QByteArray& out, QStringView text)
{
    // Room for the worst case, six bytes per UTF-16 unit (\u00XX), so the loops write
    // through plain pointers; the array is cut back to size at the end.
    const qsizetype start = out.size();
    const qsizetype units = text.size();
    out.resize(start + 2 + units * 6);
    char* const literal = out.data() + start;

    // Qt's encoder (vectorised, U+FFFD for a lone surrogate) writes the UTF-8 into the
    // back half of the room; the escaping pass then copies it forward to the front. The
    // pass writes at most two bytes per byte read, and the UTF-8 starts 3 * units bytes
    // in and is at most that long, so the writer never reaches bytes not yet read.
    char* const utf8 = literal + 1 + units * 3;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const char* const utf8End = encoder.appendToBuffer(utf8, text);

    char* o = literal;
    *o++ = '"';
    unsigned classes = 0;
    for (const char* r = utf8; r < utf8End; ++r) {
        const auto c = static_cast<unsigned char>(*r);
        const unsigned kind = byteClass[c];
        *o = '\\';
        o += kind & Escaped;
        *o++ = char(c);
        classes |= kind;
    }
    *o++ = '"';
    // Controls are rare enough in paths and names to take the slow road again.
    if (classes & Control)
        o = writeStringSlowly(literal, text);
    out.resize(o - out.constData());
}

QString fromUtf8(const char* data, qsizetype size)
{
    if (size < 3 || std::memcmp(data, "\xef\xbb\xbf", 3) != 0)
        return QString::fromUtf8(data, size);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless
                                                     | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Well-formed sequences as RFC 3629 lists them: the second byte's range is
        // narrowed after E0, ED, F0 and F4 to exclude overlong forms, surrogates and
        // code points past U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

std::optional<QSet<QString>> readStringSet(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    const auto skipSpace = [&] {
        while (p < end && isJsonSpace(*p))
            ++p;
    };

    skipSpace();
    if (p == end || *p != '[')
        return std::nullopt;
    ++p;
    skipSpace();
    QSet<QString> set;
    // A rough count of the strings keeps the set from growing step by step.
    set.reserve(qsizetype(std::count(p, end, ',')) + 1);
    // Each string is copied here unescaped in the same pass that finds its end; no
    // string is longer than the whole file.
    QByteArray buffer(bytes.size(), Qt::Uninitialized);
    char* const text = buffer.data();
    if (p < end && *p == ']') {
        ++p;
    } else {
        for (;;) {
            if (p == end || *p != '"')
                return std::nullopt;
            ++p;
            char* o = text;
            bool ascii = true;
            for (;;) {
                // Runs of plain ASCII are the bulk of every path.
                const qsizetype run = plainRun(p, end);
                std::memcpy(o, p, size_t(run));
                o += run;
                p += run;
                if (p == end)
                    return std::nullopt;
                const auto c = static_cast<unsigned char>(*p++);
                if (c == '"')
                    break;
                if (c == '\\') {
                    if (p == end || !unescaped[static_cast<unsigned char>(*p)])
                        return std::nullopt; // \u goes to the full parser
                    *o++ = char(unescaped[static_cast<unsigned char>(*p++)]);
                } else if (c >= 0x80) {
                    ascii = false;
                    *o++ = char(c);
                } else {
                    return std::nullopt; // a control character
                }
            }
            // Escapes give ASCII only, so the copy is well-formed exactly when the
            // file's text of the string is.
            if (ascii)
                set.insert(QString::fromLatin1(text, o - text));
            else if (isValidUtf8(text, o - text))
                set.insert(fromUtf8(text, o - text));
            else
                return std::nullopt;
            skipSpace();
            if (p == end)
                return std::nullopt;
            if (*p == ']') {
                ++p;
                break;
            }
            if (*p != ',')
                return std::nullopt;
            ++p;
            skipSpace();
        }
    }
    skipSpace();
    if (p != end)
        return std::nullopt;
    return set;
}

} // namespace JsonText
