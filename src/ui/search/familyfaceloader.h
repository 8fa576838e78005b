// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class FontRegistry;

// Registers the files that family names are drawn in, on a worker, so that a list of
// families never reads a font file on the GUI thread to draw its first frame. The
// registry keeps their bytes within its budget, like any other registered font.
class FamilyFaceLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FamilyFaceLoader)

public:
    // The registry must outlive the loader.
    explicit FamilyFaceLoader(FontRegistry& registry, QObject* parent = nullptr);
    // Waits for the registrations still running.
    ~FamilyFaceLoader() override;

    // Whether the file is registered (its bytes may still have to be read again).
    bool isReady(const QString& path) const;
    // Starts registering the file unless that runs already or failed before; loaded()
    // follows when it is drawable.
    void request(const QString& path);

Q_SIGNALS:
    void loaded(const QString& path);

private:
    FontRegistry& m_registry;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    QList<QFuture<void>> m_running;
};
