// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/licensestatus.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <memory>

class TagStore;

// Reads and writes the tags of files and folders, which carry their licence status,
// with a cache: rows read tags every time they are drawn, so after the first read of a
// path the answer comes from memory. Paths are the plain paths of the file URLs.
//
// The cache is only emptied whole, by clearCache() (when a library refresh is applied);
// until then a change made by another program is not seen by tags(). Writing is
// different: setLicenseStatus() starts from the tags on disk at that moment, so a tag
// another program added since the cache was filled is kept.
//
// Not thread-safe: GUI thread only.
class FinderTagService final
{
public:
    // Reads and writes through store, which must not be null (the application hands in
    // the extended-attribute store).
    explicit FinderTagService(std::shared_ptr<TagStore> store);
    ~FinderTagService();
    FinderTagService(const FinderTagService&) = delete;
    FinderTagService& operator=(const FinderTagService&) = delete;

    // The item's tags in stored order, possibly empty. Never fails: tags that cannot be
    // read give an empty list, which is cached like any other.
    QStringList tags(const QUrl& url);

    // Replaces the item's licence tags with those of `status` (appended at the end) and
    // keeps every other tag in its order. On success the cache holds the new list; on
    // failure it prints "Failed to set file tags for <path>: <description>" and the
    // cache keeps what it had.
    void setLicenseStatus(LicenseStatus status, const QUrl& url);

    // Forgets every cached list.
    void clearCache();

private:
    std::shared_ptr<TagStore> store;
    QHash<QString, QStringList> cache;
};
