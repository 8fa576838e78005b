// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/familyfaceloader.h"

#include "services/fontregistry.h"

#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

FamilyFaceLoader::FamilyFaceLoader(FontRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
}

FamilyFaceLoader::~FamilyFaceLoader()
{
    for (QFuture<void>& running : m_running)
        running.waitForFinished();
}

bool FamilyFaceLoader::isReady(const QString& path) const
{
    return !path.isEmpty() && m_registry.contains(path);
}

void FamilyFaceLoader::request(const QString& path)
{
    // A file that was registered and is no longer (the preview service lets go of the
    // files it registered too) is asked for again; one that failed is not.
    if (path.isEmpty() || m_pending.contains(path) || m_failed.contains(path))
        return;
    m_pending.insert(path);
    m_running.removeIf([](const QFuture<void>& running) { return running.isFinished(); });
    FontRegistry* registry = &m_registry;
    QPointer<FamilyFaceLoader> self(this);
    QFuture<bool> registering = QtConcurrent::run([registry, path] { return registry->registerFont(QUrl::fromLocalFile(path)); });
    // Only the worker's part is waited for on destruction; the continuation runs on this
    // thread and goes with the loader.
    m_running.append(QFuture<void>(registering));
    registering.then(this, [self, path](bool registered) {
        if (!self)
            return;
        self->m_pending.remove(path);
        if (registered)
            Q_EMIT self->loaded(path);
        else
            self->m_failed.insert(path);
    });
}
