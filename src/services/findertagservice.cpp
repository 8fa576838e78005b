// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/findertagservice.h"

#include <QCoreApplication>

#include "model/fileurl.h"
#include "platform/console.h"
#include "platform/tagstore.h"

FinderTagService::FinderTagService(std::shared_ptr<TagStore> tagStore)
    : store(std::move(tagStore))
{
    Q_ASSERT(store);
}

FinderTagService::~FinderTagService() = default;

QStringList FinderTagService::tags(const QUrl& url)
{
    const QString path = FileUrl::pathOf(url);
    if (const auto cached = cache.constFind(path); cached != cache.constEnd())
        return *cached;
    QStringList result;
    QString error;
    if (!store->readTags(path, &result, &error))
        result.clear();
    cache.insert(path, result);
    return result;
}

void FinderTagService::setLicenseStatus(LicenseStatus status, const QUrl& url)
{
    const QString path = FileUrl::pathOf(url);
    const auto fail = [&path](const QString& description) {
        Console::reportFailure(QCoreApplication::translate("FinderTagService", "Failed to set file tags for "), path, description);
    };

    // Start from what is on disk now, not from the cache: the cached list may predate a
    // tag another program has added since, and writing it back would delete that tag.
    // When the tags cannot be read, writing would replace tags we could not see, so
    // nothing is written.
    QStringList current;
    QString error;
    if (!store->readTags(path, &current, &error)) {
        fail(error);
        return;
    }

    const QStringList& licenseTags = LicenseStatuses::allLicenseTags();
    QStringList updated;
    for (const QString& tag : std::as_const(current)) {
        if (!licenseTags.contains(tag))
            updated.append(tag);
    }
    updated.append(LicenseStatuses::tags(status));

    if (!store->writeTags(path, updated, &error)) {
        fail(error);
        return;
    }
    cache.insert(path, updated);
}

void FinderTagService::clearCache()
{
    cache.clear();
}
