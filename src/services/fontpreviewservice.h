// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cancellationtoken.h"
#include "services/fontmetadata.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <optional>

class FontRegistry;

// The metadata of previewed font files, read once per file and version, with each
// previewed font registered in a FontRegistry so the preview can draw it.
//
// The service keeps at most capacity files. A file counts as unchanged while its
// modification time (to the nanosecond) and size stay the same; symbolic links are
// followed, so a link counts as changed when its target does. A file that is not a
// font is remembered as such too. When a new file pushes the count over capacity the
// least recently used one is dropped and, if this service registered it, unregistered.
//
// Every request runs whole, without pausing, on the service's own single worker
// thread, so requests never interleave. Nothing is printed; nothing is saved. The
// destructor waits for a running request and unregisters nothing.
class FontPreviewService final
{
public:
    using MetadataLoader = std::function<std::optional<FontMetadata>(const QUrl&)>;

    // capacity below 1 counts as 1. The loader is called on the worker thread. The
    // registry must outlive the service.
    FontPreviewService(int capacity, MetadataLoader loader, FontRegistry& registry);
    ~FontPreviewService();
    FontPreviewService(const FontPreviewService&) = delete;
    FontPreviewService& operator=(const FontPreviewService&) = delete;

    // The metadata of a local font file, or nothing when it cannot be read or is not a
    // font. To be awaited on the GUI thread, where it resumes. Cancellation is looked
    // at twice: before anything is done, and after the file was read; either way the
    // result is nothing and the cache and registrations stay exactly as they were.
    QCoro::Task<std::optional<FontMetadata>> load(QUrl from, CancellationToken token = {});

    // The same steps on the calling thread, for tools and benchmarks that own the
    // service alone: never call it while a load() is outstanding.
    std::optional<FontMetadata> loadSynchronously(const QUrl& from, const CancellationToken& token = {});

    FontRegistry& registry() const { return *fontRegistry; }
    int capacity() const { return maximum; }

private:
    struct Entry
    {
        std::optional<qint64> modified;   // nanoseconds since the epoch
        std::optional<qint64> size;
        std::optional<FontMetadata> metadata;
    };

    void touch(const QString& path);

    QHash<QString, Entry> cache;
    QStringList recency;           // least recently used first
    QSet<QString> registered;      // registered by this service and not yet unregistered
    int maximum;
    MetadataLoader metadataLoader;
    FontRegistry* fontRegistry;
    // Last, so that it is destroyed first: its destructor waits for the running request,
    // which still uses the members above.
    QThreadPool executor;
};
