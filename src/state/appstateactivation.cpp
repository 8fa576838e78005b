// SPDX-License-Identifier: GPL-3.0-or-later
// Activation: the state of a node, toggling fonts and folders, and the batch loop that
// every way of activating or deactivating fonts ends in.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "scanning/filesystemservice.h"
#include "services/fontactivating.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <chrono>
#include <deque>

namespace {

constexpr qsizetype chunkSize = 8;
// Chunks handed to the workers before this thread has taken in their results.
constexpr qsizetype chunksAhead = 4;
constexpr std::chrono::milliseconds publishInterval(50);
// Failure lines printed in full per batch and kind; the rest are one summary line.
constexpr int failureLinesShown = 5;

// Runs on a pool thread: only the chunk, the flag and the service come along.
QList<QString> processChunk(const std::shared_ptr<FontActivating>& service,
                            const QList<FontNode>& chunk, bool activate)
{
    QList<QString> changed;
    changed.reserve(chunk.size());
    for (const FontNode& node : chunk) {
        const QUrl url = node.url();
        if (activate ? service->activateFont(url) : service->deactivateFont(url))
            changed.append(node.id());
    }
    return changed;
}

// The batch's label names the work; each has a sentence of its own, so that a
// translation can word it whole. An unknown label falls back to the generic form.
QString progressMessage(const QString& label, qsizetype done, qsizetype total)
{
    const QString d = QString::number(done);
    const QString t = QString::number(total);
    if (label == u"Activating")
        return AppState::tr("Activating fonts (%1 of %2)...").arg(d, t);
    if (label == u"Deactivating")
        return AppState::tr("Deactivating fonts (%1 of %2)...").arg(d, t);
    if (label == u"Restoring")
        return AppState::tr("Restoring fonts (%1 of %2)...").arg(d, t);
    if (label == u"Updating")
        return AppState::tr("Updating fonts (%1 of %2)...").arg(d, t);
    return AppState::tr("%1 fonts (%2 of %3)...").arg(label, d, t);
}

} // namespace

QList<FontNode> AppState::fontsUnder(const QString& folderPath) const
{
    return m_fileSystemService->allFontsCache(folderPath).value_or(QList<FontNode>());
}

QList<FontNode> AppState::activeFontsUnder(const QString& folderPath) const
{
    QList<FontNode> active;
    for (const FontNode& font : fontsUnder(folderPath)) {
        if (m_activatedFonts.contains(font.id()))
            active.append(font);
    }
    return active;
}

qsizetype AppState::activeCount(const QList<FontNode>& fonts) const
{
    qsizetype active = 0;
    for (const FontNode& font : fonts)
        active += m_activatedFonts.contains(font.id()) ? 1 : 0;
    return active;
}

QList<FontNode> AppState::withoutDuplicates(const QList<FontNode>& nodes)
{
    QList<FontNode> unique;
    unique.reserve(nodes.size());
    QSet<QString> seen;
    seen.reserve(nodes.size());
    for (const FontNode& node : nodes) {
        if (!seen.contains(node.id())) {
            seen.insert(node.id());
            unique.append(node);
        }
    }
    return unique;
}

ActivationState AppState::activationState(const FontNode& node) const
{
    if (node.isFont())
        return m_activatedFonts.contains(node.id()) ? ActivationState::active : ActivationState::inactive;
    // Rows ask this every time they are painted, also between the chunks of a batch:
    // a lookup of kept counts, never a walk over the fonts below.
    const qsizetype total = m_fileSystemService->allFontsCache(node.id()).value_or(QList<FontNode>()).size();
    return activationStateOf(m_activeCounts.activeUnder(node.id()), total);
}

void AppState::countActivation(const QString& path, int delta)
{
    m_activeCounts.add(*m_fileSystemService, path, delta);
    for (CollectionFonts& collection : m_collectionFontsCache) {
        if (collection.active >= 0 && collection.paths.contains(path))
            collection.active += delta;
    }
}

void AppState::recountActivation()
{
    m_activeCounts.rebuild(*m_fileSystemService, m_activatedFonts);
    for (CollectionFonts& collection : m_collectionFontsCache)
        collection.active = -1;
}

bool AppState::updateActivatedFonts(const QList<QString>& paths, bool activate)
{
    // Only this chunk's paths are looked at, so a long batch costs the same per chunk
    // however many fonts are active.
    bool changes = false;
    for (const QString& path : paths) {
        if (m_activatedFonts.contains(path) != activate) {
            changes = true;
            break;
        }
    }
    if (!changes)
        return false;
    for (const QString& path : paths) {
        if (m_activatedFonts.contains(path) == activate)
            continue; // a path given twice
        if (activate)
            m_activatedFonts.insert(path);
        else
            m_activatedFonts.remove(path);
        countActivation(path, activate ? 1 : -1);
    }
    // The counts above are current at once, so a view that redraws before the change is
    // published already reads the new set.
    return true;
}

QCoro::Task<> AppState::batchProcess(QList<FontNode> fonts, bool activate, QString label)
{
    QList<FontNode> none;
    co_await exchangeBatch(activate ? fonts : none, activate ? none : fonts, label);
}

QCoro::Task<> AppState::exchangeBatch(QList<FontNode> toActivate, QList<FontNode> toDeactivate, QString label)
{
    // Activations first, and the deactivations only once every one of them took: a font
    // that takes others' place and cannot be activated must not leave none in their stead.
    struct Part
    {
        QList<FontNode> fonts;
        bool activate;
    };
    QList<Part> parts{{withoutDuplicates(toActivate), true}, {withoutDuplicates(toDeactivate), false}};
    qsizetype total = parts[0].fonts.size() + parts[1].fonts.size();
    if (total == 0)
        co_return;

    const int batch = ++m_batchGeneration;
    yieldLibraryHealth();
    setIsProcessing(true);
    setProcessingProgress(0);
    setProcessingMessage(progressMessage(label, 0, total));

    // A folder of a hundred thousand files that are not fonts would print a line for
    // each; a few show what is wrong, one more counts the rest.
    const Console::FailureLimit limit({{FontActivating::activationFailurePrefix(), tr("Failed to activate fonts")},
                                       {FontActivating::deactivationFailurePrefix(), tr("Failed to deactivate fonts")}},
                                      failureLinesShown);
    QPointer<AppState> self(this);
    const std::shared_ptr<FontActivating> service = m_fontActivationService;
    // Every view showing a state redraws when the set is published, and with thousands
    // of fonts in view one redraw costs many times what a chunk does: published after
    // each chunk, the redraws would set the pace of the whole batch. So the set is
    // published at most every publishInterval, and after the last chunk.
    QElapsedTimer sincePublished;
    sincePublished.start();
    bool unpublished = false;
    // Each part's chunks run one after another on workers, a few ahead of this thread:
    // the service goes on with the next chunk while the window takes in a result and
    // repaints, instead of waiting for it.
    qsizetype done = 0;
    for (const Part& part : std::as_const(parts)) {
        if (!part.activate && !parts[0].fonts.isEmpty()
            && std::any_of(parts[0].fonts.cbegin(), parts[0].fonts.cend(),
                           [this](const FontNode& font) { return !m_activatedFonts.contains(font.id()); })) {
            total = done;
            parts[1].fonts.clear();
            break;
        }
        QList<QList<FontNode>> chunks;
        for (qsizetype start = 0; start < part.fonts.size(); start += chunkSize)
            chunks.append(part.fonts.mid(start, qMin(chunkSize, part.fonts.size() - start)));
        std::deque<QFuture<QList<QString>>> ahead;
        qsizetype launched = 0;
        const bool activate = part.activate;
        const auto launchNext = [&] {
            const QList<FontNode>& chunk = chunks.at(launched++);
            if (ahead.empty()) {
                ahead.push_back(QtConcurrent::run(&processChunk, service, chunk, activate));
            } else {
                ahead.push_back(ahead.back().then(QtFuture::Launch::Async, [service, chunk, activate](const QList<QString>&) {
                    return processChunk(service, chunk, activate);
                }));
            }
        };
        while (launched < chunks.size() && launched < chunksAhead)
            launchNext();
        for (const QList<FontNode>& chunk : std::as_const(chunks)) {
            // The future is awaited in a statement of its own: temporaries inside a
            // co_await expression are not reliably kept alive by this compiler.
            QFuture<QList<QString>> chunkDone = ahead.front();
            const QList<QString> changed = co_await chunkDone;
            if (!self)
                co_return;
            ahead.pop_front();
            if (launched < chunks.size())
                launchNext();
            done += chunk.size();
            unpublished = updateActivatedFonts(changed, activate) || unpublished;
            if (unpublished && (done == total || sincePublished.elapsed() >= publishInterval.count())) {
                activatedFontsDidChange();
                unpublished = false;
                sincePublished.restart();
            }
            setProcessingProgress(double(done) / double(total));
            setProcessingMessage(progressMessage(label, done, total));
        }
    }
    // A batch cut short after its activations has not published them yet.
    if (unpublished)
        activatedFontsDidChange();
    // Publishing the batch to other applications (rebuilding font caches) is slow, so it
    // happens once, off the GUI thread, before the batch counts as done.
    QFuture<void> flushed = QtConcurrent::run([service] { service->flush(); });
    co_await flushed;
    if (!self)
        co_return;
    setIsProcessing(false);
    QList<QString> activated;
    for (const FontNode& font : std::as_const(parts[0].fonts))
        activated.append(font.id());
    QList<QString> deactivated;
    for (const FontNode& font : std::as_const(parts[1].fonts))
        deactivated.append(font.id());
    checkVisibility(activated, deactivated, batch);
}

QCoro::Task<> AppState::toggleActivation(FontNode node)
{
    if (m_isProcessing || m_isIndexing)
        co_return;
    QPointer<AppState> self(this);
    const QSet<QString> before = m_activatedFonts;
    if (node.isFont()) {
        const bool activate = !m_activatedFonts.contains(node.id());
        const QString label = QStringLiteral("Updating");
        QList<FontNode> one;
        one.append(node);
        co_await batchProcess(one, activate, label);
    } else if (node.isDirectory()) {
        co_await toggleFolder(node);
    } else {
        co_return;
    }
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    recordActivationSince(tr("Activate %1").arg(node.name()), tr("Deactivate %1").arg(node.name()), before);
}

QList<FontNode> AppState::fontsOf(const QList<FontNode>& nodes) const
{
    QList<FontNode> fonts;
    for (const FontNode& node : nodes) {
        if (node.isFont())
            fonts.append(node);
        else if (node.isDirectory())
            fonts.append(fontsUnder(node.id()));
    }
    // A folder and a font inside it may both be in a collection member's selection.
    return withoutDuplicates(fonts);
}

ActivationState AppState::activationState(const QList<FontNode>& nodes) const
{
    if (nodes.size() == 1)
        return activationState(nodes.first());
    const QList<FontNode> fonts = fontsOf(nodes);
    return activationStateOf(activeCount(fonts), fonts.size());
}

QCoro::Task<> AppState::toggleActivation(QList<FontNode> nodes)
{
    if (nodes.size() == 1) {
        co_await toggleActivation(nodes.first());
        co_return;
    }
    if (m_isProcessing || m_isIndexing)
        co_return;
    const QList<FontNode> fonts = fontsOf(nodes);
    if (fonts.isEmpty())
        co_return;
    QPointer<AppState> self(this);
    const QSet<QString> before = m_activatedFonts;
    const bool activate = activeCount(fonts) != fonts.size();
    const QString label = activate ? QStringLiteral("Activating") : QStringLiteral("Deactivating");
    co_await batchProcess(fonts, activate, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    const int count = int(nodes.size());
    recordActivationSince(tr("Activate %n Items", nullptr, count), tr("Deactivate %n Items", nullptr, count), before);
}

QCoro::Task<> AppState::toggleFolder(FontNode folder)
{
    const QList<FontNode> fonts = fontsUnder(folder.id());
    if (fonts.isEmpty())
        co_return;
    const bool activate = activationState(folder) != ActivationState::active;
    const QString label = activate ? QStringLiteral("Activating") : QStringLiteral("Deactivating");
    co_await batchProcess(fonts, activate, label);
}

QCoro::Task<> AppState::deactivateAllFonts()
{
    if (m_isProcessing || m_isIndexing)
        co_return;
    QList<FontNode> active;
    for (const FolderSource& source : m_sources)
        active.append(activeFontsUnder(FileUrl::normalized(source.path)));
    if (active.isEmpty())
        co_return;
    QPointer<AppState> self(this);
    const QSet<QString> before = m_activatedFonts;
    const QString label = QStringLiteral("Deactivating");
    co_await batchProcess(active, false, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    recordActivationSince(tr("Deactivate All Fonts"), tr("Deactivate All Fonts"), before);
}
