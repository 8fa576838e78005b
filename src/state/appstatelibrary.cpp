// SPDX-License-Identifier: GPL-3.0-or-later
// What the library knows about a path, as the views ask it, and the licence tags.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"

// Answers path questions from what the services already hold and writes licence tags in a way that
// can be undone. The queries normalise the path first, so differently spelled paths meet the same
// cache entry, and a folder with no cached font list counts as 0. The write takes the old status
// of each path, writes, then records the real changes.
int AppState::fontCount(const QString& folderPath) const
{
    const std::optional<QList<FontNode>> fonts = m_fileSystemService->allFontsCache(FileUrl::normalized(folderPath));
    return fonts ? int(fonts->size()) : 0;
}

bool AppState::pathExists(const QString& path) const
{
    return m_fileSystemService->existingPathsContains(FileUrl::normalized(path));
}

LicenseStatus AppState::licenseStatus(const QString& path) const
{
    return LicenseStatuses::from(m_finderTagService->tags(FileUrl::fromPath(path)));
}

ActivationState AppState::folderActivationState(const QString& folderPath) const
{
    return activationState(FontNode::fromPath(FileUrl::normalized(folderPath), true));
}

void AppState::setLicenseStatus(const QList<QUrl>& urls, LicenseStatus status)
{
    QList<QString> paths;
    paths.reserve(urls.size());
    QHash<QString, LicenseStatus> before;
    for (const QUrl& url : urls) {
        const QString path = FileUrl::pathOf(url);
        if (!url.isLocalFile() || before.contains(path))
            continue;
        // Has to run before the write, which replaces the old status. The map doubles as the seen
        // set, so a URL listed twice is handled once.
        before.insert(path, licenseStatus(path));
        paths.append(path);
    }
    // Only what changed is taken back by an undo.
    const QList<QString> written = writeLicenseStatus(paths, status);
    QHash<QString, LicenseStatus> changed;
    for (const QString& path : written) {
        if (before.value(path) != status)
            changed.insert(path, before.value(path));
    }
    recordLicenseStatus(changed, status);
}
