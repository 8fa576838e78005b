// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontregistry.h"

#include "model/fileurl.h"
#include "platform/freetypeface.h"

FontRegistry::FontRegistry() = default;
FontRegistry::~FontRegistry() = default;

bool FontRegistry::registerFont(const QUrl& url)
{
    const QString path = FileUrl::pathOf(url);
    // The file is read and parsed outside the lock, so drawing on the GUI thread never
    // waits for a file to be read.
    auto font = std::make_shared<RegisteredFont>();
    font->path = path;
    font->face = HarfBuzzFace::open(path);
    if (!font->face)
        return false;
    // The PostScript name comes from FreeType, as in the font's metadata, so that the
    // name the preview shows is the name that finds the font here.
    if (const std::unique_ptr<FreeTypeFace> ft = FreeTypeFace::openMemory(font->face->bytes()))
        font->postScriptName = ft->postScriptName();

    const QMutexLocker lock(&mutex);
    removeLocked(path);
    byPath.insert(path, font);
    if (!font->postScriptName.isEmpty())
        pathsByName[font->postScriptName].append(path);
    return true;
}

void FontRegistry::unregisterFont(const QUrl& url)
{
    const QString path = FileUrl::pathOf(url);
    const QMutexLocker lock(&mutex);
    removeLocked(path);
}

void FontRegistry::removeLocked(const QString& path)
{
    const auto it = byPath.constFind(path);
    if (it == byPath.constEnd())
        return;
    const QString name = it.value()->postScriptName;
    byPath.erase(it);
    if (name.isEmpty())
        return;
    auto paths = pathsByName.find(name);
    if (paths == pathsByName.end())
        return;
    paths->removeAll(path);
    if (paths->isEmpty())
        pathsByName.erase(paths);
}

std::shared_ptr<const RegisteredFont> FontRegistry::find(const QString& pathOrPostScriptName) const
{
    const QMutexLocker lock(&mutex);
    if (auto font = byPath.value(pathOrPostScriptName))
        return font;
    const QStringList paths = pathsByName.value(pathOrPostScriptName);
    return paths.isEmpty() ? nullptr : byPath.value(paths.last());
}

std::shared_ptr<const RegisteredFont> FontRegistry::findByPath(const QString& path) const
{
    const QMutexLocker lock(&mutex);
    return byPath.value(path);
}

std::shared_ptr<const RegisteredFont> FontRegistry::findByPostScriptName(const QString& name) const
{
    const QMutexLocker lock(&mutex);
    const QStringList paths = pathsByName.value(name);
    return paths.isEmpty() ? nullptr : byPath.value(paths.last());
}

qsizetype FontRegistry::count() const
{
    const QMutexLocker lock(&mutex);
    return byPath.size();
}
