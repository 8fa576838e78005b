// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on paths for other programs: the same batches, busy rules and saving as the
// window's own operations, with every refusal put into words.
#include "state/appstate.h"

#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "scanning/filesystemservice.h"

#include <QFutureInterface>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <QCoroFuture>

#include <algorithm>
#include <chrono>

namespace {

// A path shown in a message: one line, and not a megabyte of it.
QString shown(const QString& path)
{
    // Counted in UTF-16 units: a longer path is cut to its first 200 plus the ellipsis. Control
    // characters and Unicode line breaks become spaces, so a path cannot break a message into
    // several lines.
    constexpr qsizetype longest = 200;
    QString text = path.size() > longest ? path.left(longest) + u'…' : path;
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

// Returns the reason a path is refused, or an empty string when it is acceptable. The checks on
// the text come first, so the disk is asked only about absolute paths of bounded length.
QString AppState::pathProblem(const QString& path)
{
    if (path.isEmpty())
        return tr("Empty path");
    // The limit is in bytes, not characters: 3000 letters é take 6000 bytes in UTF-8.
    if (path.toUtf8().size() > maximumPathBytes)
        return tr("Path too long: %1").arg(shown(path));
    if (path.contains(QChar(u'\0')))
        return tr("Not a valid path: %1").arg(shown(path));
    if (!QDir::isAbsolutePath(path))
        return tr("Not an absolute path: %1").arg(shown(path));
    if (!QFileInfo::exists(path))
        return tr("No such file or folder: %1").arg(shown(path));
    return {};
}

// Expects a normalised path, since it compares text only. The first matching source is returned.
std::optional<FolderSource> AppState::sourceHolding(const QString& path) const
{
    for (const FolderSource& source : m_sources) {
        const QString root = FileUrl::normalized(source.path);
        // With the root /fonts, /fonts/a.otf matches and /fonts2/a.otf does not. A root of / is
        // used as it is, because adding a slash would give // and match nothing.
        if (path == root || path.startsWith(root == u'/' ? root : root + u'/'))
            return source;
    }
    return std::nullopt;
}

// Appends the fonts at a path to the list and returns an empty string, or returns the refusal and
// leaves the list untouched. Callers can therefore collect several paths into one list.
QString AppState::fontsAt(const QString& given, QList<FontNode>* fonts) const
{
    if (QString problem = pathProblem(given); !problem.isEmpty())
        return problem;
    const QString path = FileUrl::normalized(given);
    if (!sourceHolding(path))
        return tr("Not in any source: %1").arg(shown(path));
    if (QFileInfo(path).isDir()) {
        // A folder without fonts below it has no entry; it holds nothing to change.
        fonts->append(fontsUnder(path));
        return {};
    }
    // A single file is looked up among the fonts known below its parent folder, so a file that
    // exists on disk but is not known as a font is refused.
    const QList<FontNode> siblings = fontsUnder(FileUrl::deletingLastComponent(path));
    const auto found = std::find_if(siblings.cbegin(), siblings.cend(),
                                    [&](const FontNode& font) { return font.id() == path; });
    if (found == siblings.cend())
        return tr("Not a font file in a source: %1").arg(shown(path));
    fonts->append(*found);
    return {};
}

// Waits until neither a batch nor indexing is running. Gives false when the time runs out first or
// the AppState is destroyed. Each wake-up only leads back to the loop's condition, because one
// kind of work can end while the other is still running.
QCoro::Task<bool> AppState::untilIdle(int timeoutMs)
{
    QPointer<AppState> self(this);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    while (self && (m_isProcessing || m_isIndexing)) {
        if (!deadline.isActive())
            co_return false;
        // Woken by the end of a batch or a refresh, or by the deadline; a future rather
        // than a signal awaiter, whose queued wake-up could outlive this frame.
        QFutureInterface<void> woken;
        woken.reportStarted();
        // Several signals can arrive before the coroutine resumes, and the future may be finished
        // only once. The copies of the interface share one state, so each sees whether another was
        // first.
        const auto wake = [woken]() mutable {
            if (!woken.isFinished())
                woken.reportFinished();
        };
        const QMetaObject::Connection processing = connect(this, &AppState::isProcessingChanged, this, wake);
        const QMetaObject::Connection indexing = connect(this, &AppState::isIndexingChanged, this, wake);
        // The timer is its own context here, so this connection survives the destruction of the
        // AppState, which removes the other two. The deadline then still wakes the frame and lets
        // it end.
        const QMetaObject::Connection timeout = connect(&deadline, &QTimer::timeout, &deadline, wake);
        QFuture<void> wakeUp = woken.future();
        co_await wakeUp;
        // Each round makes new connections; without removing the old ones they would pile up for
        // as long as the wait lasts.
        QObject::disconnect(processing);
        QObject::disconnect(indexing);
        QObject::disconnect(timeout);
    }
    co_return bool(self);
}

// Resolves the paths, runs one batch over their fonts and returns a message for each failure. A
// refused path does not stop the others. The result is empty when everything reached the wanted
// state.
QCoro::Task<QStringList> AppState::setActivation(QStringList paths, bool activate, int timeoutMs)
{
    QPointer<AppState> self(this);
    QCoro::Task<bool> idle = untilIdle(timeoutMs);
    if (!co_await idle || !self)
        co_return QStringList{tr("Quillery is busy; try again later")};

    // From here to the batch's start nothing waits, so no other batch can begin between.
    QStringList failures;
    QList<FontNode> fonts;
    for (const QString& path : paths) {
        if (QString problem = fontsAt(path, &fonts); !problem.isEmpty())
            failures.append(problem);
    }
    const QString label = activate ? QStringLiteral("Activating") : QStringLiteral("Deactivating");
    co_await batchProcess(fonts, activate, label);
    if (!self)
        co_return failures;
    if (!fonts.isEmpty())
        m_persistenceService->saveActivatedFonts(m_activatedFonts);
    // Success is judged by the active set after the batch. A folder given together with a font
    // inside it puts that font in the list twice, so the set keeps its failure to one message.
    QSet<QString> reported;
    for (const FontNode& font : fonts) {
        if (m_activatedFonts.contains(font.id()) != activate && !reported.contains(font.id())) {
            reported.insert(font.id());
            failures.append((activate ? tr("Failed to activate font at %1") : tr("Failed to deactivate font at %1"))
                                .arg(shown(font.id())));
        }
    }
    co_return failures;
}

// Gives one state per path, in the order given. A refused path adds an empty state as well as its
// failure message, so that the states still line up with the paths.
QStringList AppState::pathStates(const QStringList& paths, QStringList* failures) const
{
    QStringList states;
    states.reserve(paths.size());
    for (const QString& given : paths) {
        if (QString problem = pathProblem(given); !problem.isEmpty()) {
            failures->append(problem);
            states.append(QString());
            continue;
        }
        const QString path = FileUrl::normalized(given);
        QList<FontNode> fonts;
        if (!sourceHolding(path) || !fontsAt(path, &fonts).isEmpty()) {
            states.append(QStringLiteral("not in any source"));
            continue;
        }
        // Three active fonts out of five make a folder partly active. Zero is tested first, so a
        // folder without fonts, where both counts are 0, is inactive and not active.
        const qsizetype active = activeCount(fonts);
        if (active == 0)
            states.append(QStringLiteral("inactive"));
        else if (active == fonts.size())
            states.append(QStringLiteral("active"));
        else
            states.append(QStringLiteral("partly active"));
    }
    return states;
}

QStringList AppState::activeFontPaths() const
{
    QStringList paths(m_activatedFonts.cbegin(), m_activatedFonts.cend());
    // A set has no defined order; sorting gives callers the same list for the same fonts.
    paths.sort();
    return paths;
}

QString AppState::addSourceAt(const QString& path)
{
    if (QString problem = pathProblem(path); !problem.isEmpty())
        return problem;
    if (!QFileInfo(path).isDir())
        return tr("Not a folder: %1").arg(shown(path));
    // Cleaning removes a trailing slash and dot segments, so /fonts/ and /fonts are added as the
    // same path. The empty result means only that the path was accepted and passed on.
    addSource(FileUrl::fromPath(QDir::cleanPath(path)));
    return {};
}

QString AppState::showPath(const QString& given)
{
    if (QString problem = pathProblem(given); !problem.isEmpty())
        return problem;
    const QString path = FileUrl::normalized(given);
    const std::optional<FolderSource> source = sourceHolding(path);
    if (!source)
        return tr("Not in any source: %1").arg(shown(path));
    // A source's own folder has no node in the columns, so selecting it in the sidebar is enough.
    if (path == FileUrl::normalized(source->path)) {
        setSidebarSelection(SidebarItem::source(source->id));
        return {};
    }
    // A path can exist on disk before the scanner knows it. navigateToMember would return silently
    // in that case, so it is put into words here.
    if (!m_fileSystemService->existingPathsContains(path))
        return tr("Not found in the scanned sources: %1").arg(shown(path));
    navigateToMember(CollectionMember{path, QFileInfo(path).isDir()});
    return {};
}
