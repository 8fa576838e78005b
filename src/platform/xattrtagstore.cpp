// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xattrtagstore.h"

#include "platform/systemfiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

const char* XattrTagStore::attributeName()
{
    return "user.xdg.tags";
}

bool XattrTagStore::readTags(const QString& path, QStringList* tags, QString* error)
{
    tags->clear();
    const QByteArray name = SystemFiles::encodePath(path);
    // Read straight into a buffer that fits any usual list; only a longer one needs its
    // size asked for. Asking first for every read would let a list another program writes
    // in between look empty (a zero size makes the second call a size query again).
    QByteArray value(256, Qt::Uninitialized);
    for (int attempt = 0;; ++attempt) {
        const ssize_t read = ::getxattr(name.constData(), attributeName(), value.data(), size_t(value.size()));
        if (read >= 0) {
            value.truncate(read);
            break;
        }
        if (errno == ENODATA)
            return true;
        if (errno != ERANGE || attempt == 8) {
            *error = SystemFiles::errorText(errno);
            return false;
        }
        const ssize_t size = ::getxattr(name.constData(), attributeName(), nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA)
                return true;
            *error = SystemFiles::errorText(errno);
            return false;
        }
        value.resize(qMax<qsizetype>(qsizetype(size), value.size() * 2));
    }
    for (const QByteArray& item : value.split(',')) {
        if (!item.isEmpty())
            tags->append(QString::fromUtf8(item));
    }
    return true;
}

bool XattrTagStore::writeTags(const QString& path, const QStringList& tags, QString* error)
{
    const QByteArray name = SystemFiles::encodePath(path);
    if (tags.isEmpty()) {
        if (::removexattr(name.constData(), attributeName()) == 0 || errno == ENODATA)
            return true;
        *error = SystemFiles::errorText(errno);
        return false;
    }
    const QByteArray value = tags.join(u',').toUtf8();
    if (::setxattr(name.constData(), attributeName(), value.constData(), size_t(value.size()), 0)
        == 0)
        return true;
    *error = SystemFiles::errorText(errno);
    return false;
}
