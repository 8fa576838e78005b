// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontlinkname.h"

#include "platform/systemfiles.h"

#include <QCryptographicHash>
#include <QFile>

#include <climits>

namespace {

constexpr qsizetype hashHexLength = 16;
// Longest extension kept when a name has to be shortened; a longer "extension" is just
// part of the name.
constexpr qsizetype longestKeptExtension = 16;

QByteArray pathHash(const QString& fontPath)
{
    return QCryptographicHash::hash(SystemFiles::encodePath(fontPath), QCryptographicHash::Sha1);
}

QString withoutControlCharacters(QString name)
{
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    return name;
}

// The longest prefix of `text` whose UTF-8 form has at most `bytes` bytes; surrogate
// pairs stay together.
QString utf8Prefix(const QString& text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        qsizetype units = 1;
        qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            units = 2;
            size = 4;
        }
        if (used + size > bytes)
            break;
        used += size;
        i += units;
    }
    return text.left(i);
}

} // namespace

namespace FontLinkName {

int bucketOf(const QString& fontPath, int bucketCount)
{
    return static_cast<unsigned char>(pathHash(fontPath).at(0)) % bucketCount;
}

QString entryName(const QString& fontPath)
{
    const QString prefix = QString::fromLatin1(pathHash(fontPath).toHex().left(hashHexLength)) + u'-';
    const qsizetype slash = fontPath.lastIndexOf(u'/');
    QString base = withoutControlCharacters(fontPath.mid(slash + 1));
    const qsizetype room = NAME_MAX - prefix.size();
    if (base.toUtf8().size() <= room)
        return prefix + base;

    QString extension;
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0 && base.size() - dot <= longestKeptExtension + 1) {
        extension = base.mid(dot);
        base.truncate(dot);
    }
    return prefix + utf8Prefix(base, room - extension.toUtf8().size()) + extension;
}

} // namespace FontLinkName
