// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/console.h"
#include "services/fontactivating.h"

#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QWaitCondition>

// Records every call, in order, and fails the paths it is told to, printing the line the
// real service prints. Called from pool threads, so everything goes through one mutex.
class FakeFontActivation final : public FontActivating
{
public:
    bool activateFont(const QUrl& at) override { return record(u'+', at); }
    bool deactivateFont(const QUrl& at) override { return record(u'-', at); }
    void flush() override
    {
        QMutexLocker lock(&mutex);
        ++flushes;
    }

    // While held, every call waits for release(), so a batch is sure to be in progress;
    // waitingCount() says how many calls wait so.
    void hold()
    {
        QMutexLocker lock(&mutex);
        held = true;
    }
    void release()
    {
        QMutexLocker lock(&mutex);
        held = false;
        released.wakeAll();
    }

    int waitingCount() const
    {
        QMutexLocker lock(&mutex);
        return waiting;
    }

    void failFor(const QString& path)
    {
        QMutexLocker lock(&mutex);
        failing.insert(path);
    }
    // "+/path" for an activation, "-/path" for a deactivation.
    QStringList calls() const
    {
        QMutexLocker lock(&mutex);
        return log;
    }
    // Where entries would be, for the check of what other programs see; the fake makes
    // none, so every activated font is reported missing there. Empty: no check.
    void setEntryFolder(const QString& folder)
    {
        QMutexLocker lock(&mutex);
        entries = folder;
    }
    QString entryFolder() const override
    {
        QMutexLocker lock(&mutex);
        return entries;
    }
    QString entryFor(const QString& fontPath) const override
    {
        QMutexLocker lock(&mutex);
        return entries.isEmpty() ? QString() : entries + QLatin1Char('/') + fontPath.section(QLatin1Char('/'), -1);
    }
    int flushCount() const
    {
        QMutexLocker lock(&mutex);
        return flushes;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        log.clear();
        flushes = 0;
    }

private:
    bool record(QChar sign, const QUrl& url)
    {
        QMutexLocker lock(&mutex);
        while (held) {
            ++waiting;
            released.wait(&mutex);
            --waiting;
        }
        const QString path = url.toLocalFile();
        log.append(sign + path);
        if (!failing.contains(path))
            return true;
        Console::reportFailure(sign == u'+' ? QStringLiteral("Failed to activate font at ")
                                            : QStringLiteral("Failed to deactivate font at "),
                               path, QStringLiteral("refused by the test"));
        return false;
    }

    mutable QMutex mutex;
    QWaitCondition released;
    bool held = false;
    int waiting = 0;
    QStringList log;
    QSet<QString> failing;
    int flushes = 0;
    QString entries;
};
