// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontpreviewservice.h"

#include "model/fileurl.h"
#include "platform/systemfiles.h"
#include "services/fontregistry.h"

#include <QCoroFuture>
#include <QtConcurrent>

FontPreviewService::FontPreviewService(int capacity, MetadataLoader loader, FontRegistry& registry)
    : maximum(qMax(1, capacity)),
      metadataLoader(loader ? std::move(loader) : MetadataLoader(&FontMetadata::load)),
      fontRegistry(&registry)
{
    executor.setMaxThreadCount(1);
}

FontPreviewService::~FontPreviewService()
{
    executor.waitForDone();
}

QCoro::Task<std::optional<FontMetadata>> FontPreviewService::load(QUrl from, CancellationToken token)
{
    if (token.isCancelled())
        co_return std::nullopt;
    // A member pointer with copied arguments rather than a lambda: GCC 12 mishandles
    // lambdas that capture coroutine parameters.
    QFuture<std::optional<FontMetadata>> result =
        QtConcurrent::run(&executor, &FontPreviewService::loadSynchronously, this, from, token);
    co_return co_await result;
}

std::optional<FontMetadata> FontPreviewService::loadSynchronously(const QUrl& from, const CancellationToken& token)
{
    // A request that waited behind another may have been cancelled meanwhile.
    if (token.isCancelled())
        return std::nullopt;

    const QString path = FileUrl::pathOf(from);
    const SystemFiles::FileStamp stamp = SystemFiles::stampOf(path);

    const auto cached = cache.constFind(path);
    if (cached != cache.constEnd() && cached->modified == stamp.modified && cached->size == stamp.size) {
        std::optional<FontMetadata> metadata = cached->metadata;
        touch(path);
        return metadata;
    }

    std::optional<FontMetadata> metadata = metadataLoader(from);
    // Cancelled while reading: the work is lost, but a stale entry and its registration
    // stay as they were, so the invariants hold.
    if (token.isCancelled())
        return std::nullopt;

    if (registered.remove(path))
        fontRegistry->unregisterFont(from);
    if (metadata && fontRegistry->registerFont(from))
        registered.insert(path);

    cache.insert(path, Entry{stamp.modified, stamp.size, metadata});
    touch(path);

    while (recency.size() > maximum) {
        const QString oldest = recency.takeFirst();
        cache.remove(oldest);
        if (registered.remove(oldest))
            fontRegistry->unregisterFont(FileUrl::fromPath(oldest));
    }
    return metadata;
}

void FontPreviewService::touch(const QString& path)
{
    // Most requests are for the most recent file again; that one is already in place.
    if (!recency.isEmpty() && recency.last() == path)
        return;
    recency.removeAll(path);
    recency.append(path);
}
