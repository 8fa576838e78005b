// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sfntname.h"

namespace SfntName {

namespace {

// The fixed quint16 type and unscoped names let raw platform ids from a record be compared and
// switched on directly; an id not named here, such as 2, ends as unusable.
enum Platform : quint16 { Unicode = 0, Macintosh = 1, Windows = 3 };

// Code points of the bytes 0x80 to 0xFF in Mac OS Roman.
constexpr char16_t macRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Shared by decode() and preference(), so a Windows record that gets a rank is also one that can
// be decoded.
bool windowsUnicodeEncoding(quint16 encodingId)
{
    return encodingId == 0 || encodingId == 1 || encodingId == 10;
}

} // namespace

QString decodeUtf16BE(QByteArrayView bytes)
{
    // Integer division drops an odd last byte: 5 bytes give 2 units, and the loop then reads only
    // bytes 0 to 3.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    // Read as unsigned: with a signed char, the low byte of 0x20 0xAC would sign-extend and wipe
    // out the high byte instead of giving 0x20AC.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = char16_t((in[2 * i] << 8) | in[2 * i + 1]);
    return text;
}

QString decodeMacRoman(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Each byte becomes exactly one UTF-16 unit, so the text is sized by the byte count. 0x80
    // takes index 0 (U+00C4) and 0xFF index 127, the table's last.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = in[i] < 0x80 ? char16_t(in[i]) : macRomanHigh[in[i] - 0x80];
    return text;
}

QString decode(quint16 platformId, quint16 encodingId, QByteArrayView bytes)
{
    if (platformId == Unicode || (platformId == Windows && windowsUnicodeEncoding(encodingId)))
        return decodeUtf16BE(bytes);
    if (platformId == Macintosh && encodingId == 0)
        return decodeMacRoman(bytes);
    return QString();
}

// Gives -1 for the same platform and encoding pairs that decode() answers with a null string. Test
// for it before comparing ranks, as it would otherwise beat 0.
int preference(quint16 platformId, quint16 encodingId, quint16 languageId)
{
    switch (platformId) {
    case Windows:
        if (!windowsUnicodeEncoding(encodingId))
            return -1;
        // For example, 0x0809 masks to 0x009 and ranks 1, while 0x0407 masks to 0x007 and ranks 4.
        if (languageId == 0x409)
            return 0;
        // The low ten bits are the primary language; 0x09 is English.
        return (languageId & 0x3FF) == 0x09 ? 1 : 4;
    case Unicode:
        return 2;
    case Macintosh:
        if (encodingId != 0)
            return -1;
        // Language 0 is English on this platform; other Mac languages rank below the other Windows
        // ones, 5 against 4.
        return languageId == 0 ? 3 : 5;
    default:
        return -1;
    }
}

} // namespace SfntName
