// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fileurl.h"

#include <QDir>

namespace FileUrl {

QString pathOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString normalized(const QString& path)
{
    return pathOf(QUrl::fromLocalFile(path));
}

QString standardized(const QString& path)
{
    QString p = normalized(path);
    if (!p.contains(u"/.") && p != u"." && p != u"..")
        return p;
    // Resolve "." and ".." by hand rather than with QDir::cleanPath(), which would also
    // fold repeated slashes: only the dot components may change here.
    const bool absolute = p.startsWith(u'/');
    const QStringList parts = p.split(u'/');
    QStringList out;
    for (const QString& part : parts) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!out.isEmpty() && !out.last().isEmpty() && out.last() != u"..")
                out.removeLast();
            else if (!absolute)
                out.append(part);
            continue;
        }
        out.append(part);
    }
    QString result = out.join(u'/');
    if (absolute && !result.startsWith(u'/'))
        result.prepend(u'/');
    if (result.isEmpty())
        result = absolute ? QStringLiteral("/") : QStringLiteral(".");
    return normalized(result);
}

QString lastComponent(const QString& path)
{
    if (path == u"/")
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString extension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return {};
    return path.mid(dot + 1);
}

QString deletingLastComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString appending(const QString& parentPath, const QString& name)
{
    if (parentPath.endsWith(u'/'))
        return parentPath + name;
    return parentPath + u'/' + name;
}

} // namespace FileUrl
