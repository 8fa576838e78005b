// SPDX-License-Identifier: GPL-3.0-or-later
// The face index as the state offers it: the background update after every applied
// refresh, its progress, and queries on worker threads.
#include "state/appstate.h"

#include "index/faceindex.h"
#include "index/faceindexupdate.h"
#include "model/counttext.h"
#include "model/fileurl.h"
#include "platform/console.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <atomic>
#include <chrono>

namespace {

// How often the GUI thread looks at the update's progress. The worker only writes two
// counters; it never posts to the GUI thread, so a fast update cannot flood it.
constexpr auto progressInterval = std::chrono::milliseconds(100);

struct SharedProgress
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

struct UpdateOutcome
{
    FaceIndexUpdate::Result result;
    qint64 faces = 0;
    qint64 unreadable = 0;
    bool listWritten = false;
};

// Every font file the scan knows, sources first, then collection members (a file may
// come more than once).
QList<FontNode> libraryFiles(const FileSystemService& scanner, const QList<FolderSource>& sources,
                             const QList<CollectionMember>& members)
{
    QList<FontNode> files;
    const auto addFolder = [&](const QString& path) {
        files.append(scanner.allFontsCache(FileUrl::normalized(path)).value_or(QList<FontNode>()));
    };
    for (const FolderSource& source : sources)
        addFolder(source.path);
    for (const CollectionMember& member : members) {
        if (member.isDirectory)
            addFolder(member.path);
        else if (scanner.existingPathsContains(member.path))
            files.append(FontNode::fromPath(member.path, false));
    }
    return files;
}

} // namespace

QString AppState::unreadableFontsListPath() const
{
    return QFileInfo(m_faceIndex->databasePath()).absolutePath() + QStringLiteral("/unreadable-fonts.txt");
}

void AppState::setFaceIndexProgress(const FaceIndexProgress& progress)
{
    if (progress == m_faceIndexProgress)
        return;
    m_faceIndexProgress = progress;
    Q_EMIT faceIndexProgressChanged();
    Q_EMIT changed();
}

void AppState::updateFaceIndex()
{
    if (m_faceIndexTask)
        m_faceIndexTask->cancel();
    const CancellationToken token;
    m_faceIndexTask = token;
    runFaceIndexUpdate(++m_faceIndexGeneration, token);
}

QCoro::Task<> AppState::runFaceIndexUpdate(int generation, CancellationToken token)
{
    QPointer<AppState> self(this);
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    std::shared_ptr<const FileSystemService> scanner = m_fileSystemService;
    QList<CollectionMember> members;
    for (const FontCollection& collection : m_collections)
        members.append(collection.members);
    const QList<FolderSource> sources = m_sources;
    const QString listPath = unreadableFontsListPath();
    auto shared = std::make_shared<SharedProgress>();

    FaceIndexProgress progress = m_faceIndexProgress;
    progress.updating = true;
    progress.done = 0;
    progress.total = 0;
    setFaceIndexProgress(progress);

    std::shared_ptr<const std::atomic<bool>> paused = m_faceIndexPaused;
    QFuture<UpdateOutcome> running = QtConcurrent::run([index, scanner, sources, members, token, shared, listPath, paused] {
        UpdateOutcome outcome;
        const QList<FontNode> files = libraryFiles(*scanner, sources, members);
        const auto progress = [shared](qint64 done, qint64 total) {
            shared->total.store(total, std::memory_order_relaxed);
            shared->done.store(done, std::memory_order_relaxed);
        };
        outcome.result = FaceIndexUpdate::run(*index, files, token, progress, FaceIndexUpdate::defaultThreadCount(),
                                              [paused] { return paused->load(std::memory_order_relaxed); });
        outcome.faces = index->faceCount();
        outcome.unreadable = index->unreadableCount();
        if (!outcome.result.newlyUnreadable.isEmpty())
            outcome.listWritten = FaceIndexUpdate::writeUnreadableList(*index, listPath);
        return outcome;
    });

    // Publish the counters while the pass runs.
    QTimer poll;
    poll.setInterval(progressInterval);
    QObject::connect(&poll, &QTimer::timeout, this, [this, shared, generation] {
        if (generation != m_faceIndexGeneration)
            return;
        FaceIndexProgress now = m_faceIndexProgress;
        now.done = shared->done.load(std::memory_order_relaxed);
        now.total = shared->total.load(std::memory_order_relaxed);
        setFaceIndexProgress(now);
    });
    poll.start();
    const UpdateOutcome outcome = co_await running;
    running = QFuture<UpdateOutcome>();
    if (!self)
        co_return;
    poll.stop();
    if (outcome.result.read > 0 || outcome.result.removed > 0)
        Q_EMIT faceIndexChanged();
    if (generation != m_faceIndexGeneration)
        co_return;

    FaceIndexProgress finished;
    finished.faces = outcome.faces;
    finished.unreadable = outcome.unreadable;
    finished.done = finished.total = outcome.result.unchanged + outcome.result.read;
    setFaceIndexProgress(finished);

    // One line per pass, however many fonts failed; the list itself goes to a file.
    const qsizetype failed = outcome.result.newlyUnreadable.size();
    if (failed > 0) {
        const QString where = outcome.listWritten ? listPath : outcome.result.newlyUnreadable.first().path;
        Console::printLine(
            CountText::withEnglishPlural(tr("Could not read %n font(s); see %1", nullptr, int(failed)), failed).arg(where));
    }
}

FaceScope AppState::faceScopeFor(const FaceQuery& query) const
{
    FaceScope scope;
    if (query.active) {
        if (*query.active)
            scope.files = m_activatedFonts;
        else
            scope.excludedFiles = m_activatedFonts;
    }
    if (!query.licenseStatuses.isEmpty())
        addLicenseScope(scope, QSet<LicenseStatus>(query.licenseStatuses.begin(), query.licenseStatuses.end()));
    for (const QUuid& id : query.sources) {
        bool found = false;
        for (const FolderSource& source : m_sources) {
            if (source.id == id) {
                scope.folders.append(FileUrl::normalized(source.path));
                found = true;
            }
        }
        if (!found)   // an unknown source holds no fonts: a folder nothing lies below
            scope.folders.append(QStringLiteral("/\x01nothing"));
    }
    return scope;
}

// A font's licence status is that of the nearest folder above it, up to its source,
// that has one; none when no such folder has. The folders whose status is wanted and
// whose parent's is not become the scope's folders; the folders below them whose status
// is not wanted are excluded again, except where the status is wanted further down.
void AppState::addLicenseScope(FaceScope& scope, const QSet<LicenseStatus>& wanted) const
{
    for (const FolderSource& source : m_sources) {
        const QString root = FileUrl::normalized(source.path);
        QHash<QString, bool> matches;            // folder: whether its status is wanted
        QHash<QString, qsizetype> exclusionOf;   // folder: the innermost exclusion it lies in
        const auto visit = [&](const QString& folder, const QString& parent) {
            const bool hasParent = !parent.isEmpty();
            const bool parentMatches = hasParent && matches.value(parent);
            const LicenseStatus own = licenseStatus(folder);
            const bool match = own == LicenseStatus::none && hasParent ? parentMatches : wanted.contains(own);
            matches.insert(folder, match);
            const qsizetype inside = hasParent ? exclusionOf.value(parent, -1) : -1;
            exclusionOf.insert(folder, inside);
            if (match && !parentMatches) {
                scope.folders.append(folder);
                if (inside >= 0)
                    scope.excludedFolders[inside].except.append(folder);
            } else if (!match && parentMatches) {
                scope.excludedFolders.append({folder, {}});
                exclusionOf.insert(folder, scope.excludedFolders.size() - 1);
            }
        };
        visit(root, QString());
        // Parents come before their children in this list.
        for (const FontNode& folder : m_fileSystemService->allFolders(QUrl::fromLocalFile(root))) {
            const QString path = folder.id();
            visit(path, path.left(path.lastIndexOf(QLatin1Char('/'))));
        }
    }
    if (scope.folders.isEmpty())   // nothing has a wanted status
        scope.folders.append(QStringLiteral("/\x01nothing"));
}

QCoro::Task<FaceQueryResult> AppState::queryFaces(FaceQuery query, CancellationToken token)
{
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    const FaceScope scope = faceScopeFor(query);
    QFuture<FaceQueryResult> answer = QtConcurrent::run([index, query, scope, token] {
        return index->query(query, scope, token);
    });
    FaceQueryResult result = co_await answer;
    co_return result;
}

QCoro::Task<QList<FaceGroup>> AppState::faceGroups(FaceGrouping grouping, CancellationToken token)
{
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    QFuture<QList<FaceGroup>> answer = QtConcurrent::run([index, grouping, token] {
        return index->groups(grouping, token);
    });
    QList<FaceGroup> groups = co_await answer;
    co_return groups;
}

QCoro::Task<QList<UnreadableFontFile>> AppState::unreadableFonts()
{
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    QFuture<QList<UnreadableFontFile>> answer = QtConcurrent::run([index] { return index->unreadableFiles(); });
    QList<UnreadableFontFile> files = co_await answer;
    co_return files;
}
