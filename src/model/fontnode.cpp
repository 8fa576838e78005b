// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fontnode.h"

#include "model/fileurl.h"
#include "model/fontextensions.h"

namespace {
// Builds immutable font nodes and reads their names back. Both factories end in make(), which
// allocates and fills the shared data, keeping the name as an offset into the path. A null node
// answers with empty values; id() returns a reference, so it needs this string to refer to.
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
    // For "/Fonts/Serif.ttf" this is 16 - 9 = 7. A name that is not the tail of path gives 0, and
    // name() then returns the whole path.
    data->nameStart = path.endsWith(name) ? path.size() - name.size() : 0;
    data->isDirectory = isDirectory;
    data->isFont = !isDirectory && hasFontExtension(name);
    FontNode node;
    // Data becomes const here, so every field has to be set before this line.
    node.d = QExplicitlySharedDataPointer<const Data>(data);
    return node;
}

const QSet<QString>& FontNode::fontExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> set;
        for (const std::string_view ext : FontExtensions::all)
            set.insert(QString::fromLatin1(ext.data(), qsizetype(ext.size())));
        return set;
    }();
    return extensions;
}

bool FontNode::hasFontExtension(const QString& name)
{
    const QString ext = FileUrl::extension(name);
    // Every font extension is short; skip the lower-casing for anything longer.
    if (ext.isEmpty() || ext.size() > qsizetype(FontExtensions::longest))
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
