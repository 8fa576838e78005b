// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/fontactivationservice.h"

#include "model/fileurl.h"
#include "platform/console.h"
#include "platform/fontconfigrebuild.h"
#include "platform/fontfileprobe.h"
#include "platform/systemfiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

QString FontActivating::activationFailurePrefix()
{
    return QCoreApplication::translate("FontActivationService", "Failed to activate font at ");
}

QString FontActivating::deactivationFailurePrefix()
{
    return QCoreApplication::translate("FontActivationService", "Failed to deactivate font at ");
}

namespace {

void reportActivationFailure(const QString& path, const QString& description)
{
    Console::reportFailure(FontActivating::activationFailurePrefix(), path, description);
}

void reportDeactivationFailure(const QString& path, const QString& description)
{
    Console::reportFailure(FontActivating::deactivationFailurePrefix(), path, description);
}

void reportRebuildFailure(const QString& description)
{
    Console::reportFailure(QCoreApplication::translate("FontActivationService", "Failed to rebuild font caches: "), description);
}

// Only absolute local paths can be linked to; anything else was never activated.
bool isLinkable(const QUrl& url, const QString& path)
{
    return url.isLocalFile() && path.startsWith(u'/') && path.size() > 1;
}

} // namespace

QString FontActivationService::defaultUserFontDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/fonts");
}

FontActivationService::FontActivationService(QString userFontDirectory, QString recordFile)
    : folder(std::move(userFontDirectory), std::move(recordFile))
{
    // Checking every cache needs fontconfig's configuration, which takes milliseconds to
    // parse; nobody waits for it, so it runs in the background.
    if (!folder.buckets().isEmpty())
        startupRepair = QtConcurrent::run([this] { repairInvalidCaches(); });
}

FontActivationService::~FontActivationService()
{
    startupRepair.waitForFinished();
    flush();
}

QString FontActivationService::linkPathFor(const QUrl& at) const
{
    return folder.linkFor(FileUrl::pathOf(at));
}

bool FontActivationService::activateFont(const QUrl& at)
{
    const QString path = FileUrl::pathOf(at);
    if (!isLinkable(at, path)) {
        reportActivationFailure(path.isEmpty() ? at.toString() : path,
                                QCoreApplication::translate("FontActivationService", "Not a local file"));
        return false;
    }

    int error = 0;
    QMutexLocker stateLock(&mutex);
    const FontLinkFolder::LinkState state = folder.stateOf(path, &error);
    stateLock.unlock();
    if (state == FontLinkFolder::LinkState::ours) {
        // Already active. The file passed the font check when it was linked; re-reading
        // it at every start-up restore would parse thousands of fonts for nothing.
        QString problem;
        if (FontFileProbe::isReadable(path, &problem))
            return true;
        withdrawUnusable(path);
        reportActivationFailure(path, problem);
        return false;
    }
    if (error) {
        reportActivationFailure(path, SystemFiles::errorText(error));
        return false;
    }

    // A stale entry (its font was replaced) is made again below like a new one.
    // Parsing the font is the slow part and touches nothing shared: keep it unlocked.
    if (QString problem; !FontFileProbe::isUsable(path, &problem)) {
        if (state == FontLinkFolder::LinkState::stale)
            withdrawUnusable(path);
        reportActivationFailure(path, problem);
        return false;
    }

    QMutexLocker lock(&mutex);
    QStringList changedFolders;
    error = folder.ensureBucket(path, &changedFolders);
    for (const QString& changed : std::as_const(changedFolders))
        markDirty(changed);
    if (!error)
        error = folder.link(path);
    if (error) {
        lock.unlock();
        reportActivationFailure(path, SystemFiles::errorText(error));
        return false;
    }
    markDirty(folder.bucketFor(path));
    return true;
}

void FontActivationService::withdrawUnusable(const QString& path)
{
    // The file is gone or unusable: its entry would only make fontconfig list a font
    // nobody can open, or, through a hard link or clone, one the user deleted.
    QMutexLocker lock(&mutex);
    int error = 0;
    const FontLinkFolder::LinkState state = folder.stateOf(path, &error);
    if ((state == FontLinkFolder::LinkState::ours || state == FontLinkFolder::LinkState::stale)
        && folder.unlink(path) == 0)
        markDirty(folder.bucketFor(path));
}

bool FontActivationService::deactivateFont(const QUrl& at)
{
    const QString path = FileUrl::pathOf(at);
    if (!isLinkable(at, path))
        return true;

    QMutexLocker lock(&mutex);
    int error = 0;
    const FontLinkFolder::LinkState state = folder.stateOf(path, &error);
    if (!error && state != FontLinkFolder::LinkState::ours && state != FontLinkFolder::LinkState::stale)
        return true;
    if (!error)
        error = folder.unlink(path);
    if (error) {
        lock.unlock();
        reportDeactivationFailure(path, SystemFiles::errorText(error));
        return false;
    }
    markDirty(folder.bucketFor(path));
    return true;
}

void FontActivationService::flush()
{
    QMutexLocker lock(&mutex);
    // The record goes first: it is what lets the next start remove these entries.
    if (const QString problem = folder.saveRecord(); !problem.isEmpty())
        Console::reportFailure(QCoreApplication::translate("FontActivationService", "Failed to save the list of font entries: "), problem);
    if (dirty.isEmpty())
        return;
    const QSet<QString> work = std::exchange(dirty, {});

    // A bucket left empty goes away, so that fontconfig clients do not visit hundreds of
    // empty folders after everything was deactivated. Its parent's list of subfolders
    // changes with it.
    bool rootChanged = work.contains(folder.root());
    QStringList removed, rebuilt;
    for (const QString& directory : work) {
        if (directory == folder.root() || directory == folder.userFontDirectory())
            continue;
        // A bucket removed by an earlier flush whose rebuild failed still needs its
        // caches removed.
        if (folder.removeIfEmpty(directory) || !QFileInfo::exists(directory)) {
            removed.append(directory);
            rootChanged = true;
        } else {
            rebuilt.append(directory);
        }
    }
    // Parents last: each cache records its folder's modification time, so a parent is
    // rebuilt after the last change to its list of subfolders.
    if (rootChanged)
        rebuilt.append(folder.root());
    if (work.contains(folder.userFontDirectory()))
        rebuilt.append(folder.userFontDirectory());
    if (QString problem; !FontconfigRebuild::run(removed, rebuilt, false, &problem)) {
        // The entries stay; the next flush rebuilds the same folders.
        dirty.unite(work);
        if (rootChanged)
            dirty.insert(folder.root());
        lock.unlock();
        reportRebuildFailure(problem);
    }
}

void FontActivationService::reconcile(const QSet<QString>& activePaths)
{
    check(&activePaths);
}

void FontActivationService::revalidate()
{
    check(nullptr);
}

void FontActivationService::check(const QSet<QString>* keepOnly)
{
    QMutexLocker lock(&mutex);
    const QStringList changed = folder.check(keepOnly);
    for (const QString& bucket : changed)
        markDirty(bucket);
    lock.unlock();
    // Usually nothing changed. Then there is nothing to publish, and a batch running
    // meanwhile keeps its folders for its own flush rather than having them rebuilt
    // half-way.
    if (!changed.isEmpty())
        flush();
}

void FontActivationService::repairInvalidCaches()
{
    // A previous run may have ended between making entries and rebuilding caches (a
    // crash, a caller that never flushed); fontconfig clients would then rescan those
    // folders themselves, every one of them, until somebody writes a valid cache.
    QMutexLocker lock(&mutex);
    QStringList directories = folder.buckets();
    directories << folder.root() << folder.userFontDirectory();
    if (QString problem; !FontconfigRebuild::run({}, directories, true, &problem)) {
        for (const QString& directory : std::as_const(directories))
            markDirty(directory);
        lock.unlock();
        reportRebuildFailure(problem);
    }
}

void FontActivationService::markDirty(const QString& directory)
{
    dirty.insert(directory);
}
