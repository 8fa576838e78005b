// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontpreviewservice.h"

#include "model/fileurl.h"
#include "services/fontregistry.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent>

#include <sys/stat.h>

namespace {

struct Stamp
{
    std::optional<qint64> modified;
    std::optional<qint64> size;
};

// stat() rather than QFileInfo: QDateTime stops at milliseconds, and a font tool can
// write a file of the same size twice within one.
Stamp stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, qint64(info.st_size)};
}

} // namespace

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
    const Stamp stamp = stampOf(path);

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
