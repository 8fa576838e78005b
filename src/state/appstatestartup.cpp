// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the stored library comes back, the first scan starts, and the fonts that
// were active at the last run are activated again.
#include "state/appstate.h"

#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"
#include "services/fontactivating.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtConcurrent/qtconcurrenttask.h>

#include <QCoroFuture>
#include <QCoroTimer>

#include <chrono>

void AppState::loadPersistedState()
{
    if (m_hasLoaded)
        return;
    m_hasLoaded = true;

    setSources(m_persistenceService->loadSources());
    setCollections(m_persistenceService->loadCollections());
    sortCollections();
    setSmartCollections(m_persistenceService->loadSmartCollections());
    setActivatedFonts(m_persistenceService->loadActivatedFonts());
    setPreviewText(m_persistenceService->loadPreviewText());
    setPreviewSize(m_persistenceService->loadPreviewSize());
    m_comparison = m_persistenceService->loadComparison();
    Q_EMIT comparisonChanged();
    if (!m_sources.isEmpty())
        setSidebarSelection(SidebarItem::source(m_sources.first().id));
    refreshFileSystem();

    setIsProcessing(true);
    setProcessingMessage(tr("Restoring fonts\u2026"));
    runRestore(m_activatedFonts);
}

QCoro::Task<> AppState::runRestore(QSet<QString> fontsToRestore)
{
    QPointer<AppState> self(this);
    // The caller returns before the restore is done, however quickly the steps below
    // finish: a future that is ready when awaited does not suspend, and the whole restore
    // of an empty or tiny store could otherwise end inside loadPersistedState().
    QCoro::Task<> yield = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await yield;
    if (!self)
        co_return;
    // A run that ended in the middle of a batch can have left fonts active that the
    // stored list does not name; other applications must see what this one shows.
    const std::shared_ptr<FontActivating> service = m_fontActivationService;
    QFuture<void> reconciled = QtConcurrent::run([service, fontsToRestore] { service->reconcile(fontsToRestore); });
    co_await reconciled;
    if (!self)
        co_return;
    // The existence check touches the disk once per font; it waits behind other pool work.
    QFuture<QSet<QString>> checked =
        QtConcurrent::task(&FileSystemService::existingOf).withArguments(fontsToRestore).withPriority(-1).spawn();
    const QSet<QString> kept = co_await checked;
    if (!self)
        co_return;
    setActivatedFonts({});
    QList<FontNode> nodes;
    nodes.reserve(kept.size());
    for (const QString& path : kept)
        nodes.append(FontNode::fromPath(path, false));
    const QString label = QStringLiteral("Restoring");
    co_await batchProcess(nodes, true, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
    setIsProcessing(false);
}
