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

namespace {

// True when the round trip through a file URL cannot change path: an absolute path
// that names no host ("//host/..."), has no trailing slash to drop and holds only
// characters that QUrl percent-encodes and decodes back unchanged. Surrogates (a
// broken pair would not survive UTF-8) and control characters take the slow road so
// that the fast one never has to reason about them.
bool isAlreadyNormal(const QString& path)
{
    const qsizetype size = path.size();
    if (size == 0 || path.front() != u'/')
        return false;
    if (size == 1)
        return true;
    if (path.at(1) == u'/' || path.back() == u'/')
        return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QString normalized(const QString& path)
{
    // Every path the scanner and the store hand over is already in this form; the
    // URL round trip costs far more than the scan that proves it.
    if (isAlreadyNormal(path))
        return path;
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
