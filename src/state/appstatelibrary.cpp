// SPDX-License-Identifier: GPL-3.0-or-later
// What the library knows about a path, as the views ask it, and the licence tags.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"

// Counts and existence are answered from the scanner's caches under normalised paths, while
// licence status is read and written through the tag service. A folder the cache has no entry for
// counts 0 fonts, the same as an empty one.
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

// Tags each local URL and skips the others, then signals once with the paths handled, so a
// selection of many folders causes one update of the views.
void AppState::setLicenseStatus(const QList<QUrl>& urls, LicenseStatus status)
{
    QList<QString> paths;
    paths.reserve(urls.size());
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        m_finderTagService->setLicenseStatus(status, url);
        paths.append(FileUrl::pathOf(url));
    }
    if (!paths.isEmpty())
        Q_EMIT licenseStatusChanged(paths);
}
