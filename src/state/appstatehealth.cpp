// SPDX-License-Identifier: GPL-3.0-or-later
// The library's health: duplicate files, versions of one font, name conflicts of the
// active fonts, and whether other programs see what a batch did. All of it is computed
// on workers from the face index and a fresh fontconfig, never on the GUI thread.
#include "state/appstate.h"

#include "index/faceindex.h"
#include "model/counttext.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "platform/systemfiles.h"
#include "services/fontactivating.h"

#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

namespace {

// Folds the bursts of changes (an update's batches, a batch's chunks) into one pass.
constexpr int healthPauseMs = 300;
// How long after its batch the check of what other programs see begins.
constexpr std::chrono::milliseconds visibilityPause(300);

// What one worker pass hands back to the GUI thread: the report that listeners are told about, and
// a lookup from a font's name key to the file holding that name, which nameRival reads later.
struct HealthOutcome
{
    LibraryHealthReport report;
    QHash<QString, QString> namesInUse;
};

} // namespace

void AppState::initLibraryHealth()
{
    // Each start() restarts the single-shot timer, so the pass runs only once the signals have
    // been quiet for the whole pause. Changes at 0, 100 and 200 ms give one pass at 500 ms.
    m_healthPause.setSingleShot(true);
    m_healthPause.setInterval(healthPauseMs);
    connect(&m_healthPause, &QTimer::timeout, this, &AppState::updateLibraryHealth);
    connect(this, &AppState::activatedFontsChanged, &m_healthPause, qOverload<>(&QTimer::start));
    connect(this, &AppState::faceIndexChanged, &m_healthPause, qOverload<>(&QTimer::start));
    // An index update that read and removed nothing does not emit faceIndexChanged, so its end is
    // caught here through the progress signal. A pause already running is left alone: starting it
    // again would only push the pass back.
    connect(this, &AppState::faceIndexProgressChanged, this, [this] {
        if (!m_faceIndexProgress.updating && !m_healthPause.isActive() && m_hasLoaded)
            m_healthPause.start();
    });
}

void AppState::updateLibraryHealth()
{
    // A batch changes the active set many times and needs the disk and the cores; the
    // pass waits for its end.
    if (m_isProcessing) {
        // Starting the timer again turns it into a poll: every pause the batch is checked, and the
        // first timeout after its end goes on to the pass.
        m_healthPause.start();
        return;
    }
    // Cancelling asks the older worker to stop early, but it may already have finished with its
    // result on the way. The generation number makes that late result recognisable, so only the
    // newest pass may publish.
    if (m_healthTask)
        m_healthTask->cancel();
    const CancellationToken token;
    m_healthTask = token;
    runLibraryHealth(++m_healthGeneration, token);
}

// A pass that is under way when a batch begins would take cores from it, and then give
// the state before the batch: it stops, and runs again once the batch has ended.
void AppState::yieldLibraryHealth()
{
    if (!m_healthTask)
        return;
    m_healthTask->cancel();
    m_healthTask.reset();
    m_healthPause.start();
}

QCoro::Task<> AppState::runLibraryHealth(int generation, CancellationToken token)
{
    QPointer<AppState> self(this);
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    std::shared_ptr<FontActivating> service = m_fontActivationService;
    const QSet<QString> active = m_activatedFonts;
    QFuture<HealthOutcome> running = QtConcurrent::run([index, service, active, token] {
        HealthOutcome outcome;
        outcome.report = LibraryHealth::groupIndex(*index, token);
        QHash<QString, QString> entryToFont;
        for (const QString& path : active) {
            const QString entry = service->entryFor(path);
            if (!entry.isEmpty())
                entryToFont.insert(entry, path);
        }
        outcome.report.conflicts = LibraryHealth::conflicts(*index, active, service->entryFolder(), entryToFont,
                                                            token, &outcome.namesInUse);
        return outcome;
    });
    HealthOutcome outcome = co_await running;
    if (!self || token.isCancelled() || generation != m_healthGeneration)
        co_return;
    m_healthTask.reset();
    m_namesInUse = std::move(outcome.namesInUse);
    if (outcome.report == m_libraryHealth)
        co_return;
    m_libraryHealth = std::move(outcome.report);
    Q_EMIT libraryHealthChanged();
}

// Finds another file that already holds the name of one of this file's faces, or returns an empty
// string. It answers from the names of the last published pass, so before the first one there is
// never a rival.
QCoro::Task<QString> AppState::nameRival(QString path)
{
    QPointer<AppState> self(this);
    std::shared_ptr<FaceIndex> index = m_faceIndex;
    const QHash<QString, QString> names = m_namesInUse;
    QFuture<QString> running = QtConcurrent::run([index, names, path] {
        FaceQuery all;
        all.limit = 0;
        FaceScope scope;
        scope.files = QSet<QString>{path};
        for (const FaceRecord& face : index->query(all, scope).faces) {
            // A file that is itself active can be the holder of its own name; the comparison with
            // path keeps it from being reported as its own rival. The first face with a rival
            // decides.
            const QString rival = names.value(LibraryHealth::nameKey(face.family, face.style));
            if (!rival.isEmpty() && rival != path)
                return rival;
        }
        return QString();
    });
    const QString rival = co_await running;
    if (!self)
        co_return QString();
    co_return rival;
}

QCoro::Task<> AppState::checkVisibility(QList<QString> activated, QList<QString> deactivated, int batch)
{
    std::shared_ptr<FontActivating> service = m_fontActivationService;
    const QString folder = service->entryFolder();
    if (folder.isEmpty() || (activated.isEmpty() && deactivated.isEmpty()))
        co_return;
    QPointer<AppState> self(this);
    // A fresh fontconfig reads every entry folder again, and a folder that a batch is
    // changing is read from the fonts themselves: the check would hold up the next batch
    // and then find that batch half done. So it waits a moment, and gives way to any
    // batch that has begun since its own.
    QCoro::Task<> pause = QCoro::sleepFor(visibilityPause);
    co_await pause;
    if (!self || batch != m_batchGeneration || m_isProcessing)
        co_return;
    QFuture<QList<VisibilityProblem>> checked = QtConcurrent::run([service, folder, activated, deactivated] {
        const auto entriesOf = [&](const QList<QString>& paths) {
            QHash<QString, QString> entries;
            for (const QString& path : paths)
                entries.insert(path, service->entryFor(path));
            return entries;
        };
        QList<VisibilityProblem> problems = LibraryHealth::checkVisibility(entriesOf(activated), true, folder);
        problems += LibraryHealth::checkVisibility(entriesOf(deactivated), false, folder);
        return problems;
    });
    const QList<VisibilityProblem> problems = co_await checked;
    if (!self || batch != m_batchGeneration || m_isProcessing)
        co_return;
    if (!problems.isEmpty()) {
        const qsizetype checkedFonts = activated.size() + deactivated.size();
        Console::printLine(CountText::withEnglishPlural(
                               tr("%1 of %n font(s) not seen by other applications as expected; first: %2: %3", nullptr,
                                  int(checkedFonts)),
                               checkedFonts)
                               .arg(QString::number(problems.size()), problems.first().path, problems.first().reason));
    }
    if (problems == m_visibilityProblems)
        co_return;
    m_visibilityProblems = problems;
    Q_EMIT visibilityProblemsChanged();
}

QCoro::Task<> AppState::keepOnlyActive(QString keep, QList<QString> others)
{
    if (m_isProcessing || m_isIndexing || keep.isEmpty())
        co_return;
    others.removeAll(keep);
    QList<QString> toDeactivate;
    for (const QString& path : std::as_const(others)) {
        if (m_activatedFonts.contains(path))
            toDeactivate.append(path);
    }
    const QList<QString> toActivate = m_activatedFonts.contains(keep) ? QList<QString>() : QList<QString>{keep};
    if (toActivate.isEmpty() && toDeactivate.isEmpty())
        co_return;
    QPointer<AppState> self(this);
    const QSet<QString> before = m_activatedFonts;
    co_await replayExchange(toActivate, toDeactivate);
    if (!self)
        co_return;
    // What really changed is what undo puts back.
    QList<QString> activated;
    QList<QString> deactivated;
    for (const QString& path : toActivate) {
        if (!before.contains(path) && m_activatedFonts.contains(path))
            activated.append(path);
    }
    for (const QString& path : toDeactivate) {
        if (before.contains(path) && !m_activatedFonts.contains(path))
            deactivated.append(path);
    }
    if (activated.isEmpty() && deactivated.isEmpty())
        co_return;
    record(tr("Keep %1 Active").arg(QFileInfo(keep).fileName()),
           [this, activated, deactivated] { replayExchange(deactivated, activated); },
           [this, activated, deactivated] { replayExchange(activated, deactivated); });
}

QCoro::Task<> AppState::replayExchange(QList<QString> toActivate, QList<QString> toDeactivate)
{
    if (m_isProcessing)
        co_return;
    QPointer<AppState> self(this);
    // A file that is gone since cannot be activated; the batch leaves it out.
    toActivate.removeIf([](const QString& path) { return !SystemFiles::exists(path); });
    const auto nodes = [](const QList<QString>& paths) {
        QList<FontNode> list;
        for (const QString& path : paths)
            list.append(FontNode::fromPath(path, false));
        return list;
    };
    const QList<FontNode> activating = nodes(toActivate);
    const QList<FontNode> deactivating = nodes(toDeactivate);
    const QString label = QStringLiteral("Updating");
    co_await exchangeBatch(activating, deactivating, label);
    if (!self)
        co_return;
    m_persistenceService->saveActivatedFonts(m_activatedFonts);
}

// Forgets the current problems without checking anything; a later check that finds the same ones
// reports them again.
void AppState::dismissVisibilityProblems()
{
    if (m_visibilityProblems.isEmpty())
        return;
    m_visibilityProblems.clear();
    Q_EMIT visibilityProblemsChanged();
}
