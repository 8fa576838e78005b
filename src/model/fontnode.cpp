// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fontnode.h"

#include "model/fileurl.h"

namespace {
const QString emptyString;
}

FontNode FontNode::fromUrl(const QUrl& url, bool isDirectory)
{
    return fromPath(FileUrl::pathOf(url), isDirectory);
}

FontNode FontNode::fromPath(const QString& path, bool isDirectory)
{
    return make(path, FileUrl::lastComponent(path), isDirectory);
}

FontNode FontNode::make(const QString& path, const QString& name, bool isDirectory)
{
    auto* data = new Data;
    data->id = path;
    data->nameStart = path.endsWith(name) ? path.size() - name.size() : 0;
    data->isDirectory = isDirectory;
    data->isFont = !isDirectory && hasFontExtension(name);
    FontNode node;
    node.d = QExplicitlySharedDataPointer<const Data>(data);
    return node;
}

const QSet<QString>& FontNode::fontExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("ttf"), QStringLiteral("otf"), QStringLiteral("ttc"),
        QStringLiteral("otc"), QStringLiteral("dfont")};
    return extensions;
}

bool FontNode::hasFontExtension(const QString& name)
{
    const QString ext = FileUrl::extension(name);
    // Every font extension is short; skip the lower-casing for anything longer.
    if (ext.isEmpty() || ext.size() > 5)
        return false;
    return fontExtensions().contains(ext.toLower());
}

const QString& FontNode::id() const
{
    return d ? d->id : emptyString;
}

QString FontNode::name() const
{
    if (!d)
        return {};
    return d->nameStart == 0 ? d->id : d->id.sliced(d->nameStart);
}

QStringView FontNode::nameView() const
{
    if (!d)
        return {};
    return QStringView(d->id).sliced(d->nameStart);
}
