// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts dropped in from a file manager: copied or moved into a library folder on a
// background thread, a chunk at a time, with the progress card for large drops.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "platform/console.h"
#include "services/fontdropcopy.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// Small enough that progress moves, large enough that the hop to a pool thread and
// back does not count.
constexpr qsizetype chunkSize = 16;
// From this many items on, the progress card shows.
constexpr qsizetype largeDrop = 24;

QList<FontDropCopy::Outcome> dropChunk(QStringList items, QString folder, bool move)
{
    QList<FontDropCopy::Outcome> outcomes;
    outcomes.reserve(items.size());
    for (const QString& item : std::as_const(items))
        outcomes.append(FontDropCopy::dropInto(item, folder, move));
    return outcomes;
}

} // namespace

QCoro::Task<> AppState::dropFiles(QStringList paths, QString folder, bool move)
{
    paths.removeDuplicates();
    paths.removeIf([](const QString& path) { return path.isEmpty(); });
    if (paths.isEmpty() || m_isProcessing)
        co_return;
    QPointer<AppState> self(this);
    const qsizetype total = paths.size();
    const bool showProgress = total >= largeDrop;
    const QString label = move ? tr("Moving") : tr("Copying");
    if (showProgress) {
        setIsProcessing(true);
        setProcessingProgress(0);
        setProcessingMessage(tr("%1 fonts (%2 of %3)...").arg(label).arg(0).arg(total));
    }
    QList<QPair<QString, QString>> done; // original, new path
    qsizetype failed = 0;
    QString firstProblem;
    QSet<QString> touched{folder};
    for (qsizetype start = 0; start < total; start += chunkSize) {
        const QStringList chunk = paths.mid(start, chunkSize);
        QFuture<QList<FontDropCopy::Outcome>> running = QtConcurrent::run(&dropChunk, chunk, folder, move);
        const QList<FontDropCopy::Outcome> outcomes = co_await running;
        if (!self)
            co_return;
        for (qsizetype i = 0; i < outcomes.size(); ++i) {
            const FontDropCopy::Outcome& outcome = outcomes.at(i);
            if (!outcome.made.isEmpty() && outcome.made != chunk.at(i))
                done.append({chunk.at(i), outcome.made});
            if (!outcome.problem.isEmpty()) {
                if (failed++ == 0)
                    firstProblem = FileUrl::lastComponent(chunk.at(i)) + QStringLiteral(": ") + outcome.problem;
            }
            if (move)
                touched.insert(FileUrl::deletingLastComponent(chunk.at(i)));
        }
        if (showProgress) {
            const qsizetype end = qMin(start + chunkSize, total);
            setProcessingProgress(double(end) / double(total));
            setProcessingMessage(tr("%1 fonts (%2 of %3)...").arg(label).arg(end).arg(total));
        }
    }
    if (showProgress)
        setIsProcessing(false);
    if (failed > 0) {
        const QString prefix = move ? tr("Could not move %1 of %2 dropped items into ").arg(failed).arg(total)
                                    : tr("Could not copy %1 of %2 dropped items into ").arg(failed).arg(total);
        Console::reportFailure(prefix, folder, firstProblem);
    }
    // They show at once, without waiting for a watch to tell.
    refreshFolders(touched);
}

QString AppState::columnFolder(int column) const
{
    const std::optional<FolderSource> source = selectedSource();
    if (!source || column < 0)
        return {};
    if (column == 0)
        return FileUrl::normalized(source->path);
    if (column - 1 >= m_navigationPath.size() || !m_navigationPath.at(column - 1).isDirectory())
        return {};
    return m_navigationPath.at(column - 1).id();
}
