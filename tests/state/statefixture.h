// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakefontactivation.h"

#include "persistence/persistenceservice.h"
#include "state/appstate.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// An application state on a temporary storage folder and settings file, with a fake
// activation service, and helpers to build font trees on disk.
struct StateFixture
{
    QTemporaryDir temp;
    std::shared_ptr<FakeFontActivation> activation = std::make_shared<FakeFontActivation>();
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<PersistenceService> persistence;
    std::unique_ptr<AppState> state;

    StateFixture()
    {
        settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
        state = std::make_unique<AppState>(activation, persistence);
    }

    QString storePath(const QString& name) const { return temp.filePath(QStringLiteral("store/") + name); }

    // Creates an empty file (and its folders) below the fixture's "fonts" folder and
    // returns its path.
    QString touch(const QString& relative) const
    {
        const QString path = temp.filePath(QStringLiteral("fonts/") + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }
    QString fontsRoot() const { return temp.filePath(QStringLiteral("fonts")); }
    QString folder(const QString& relative) const { return temp.filePath(QStringLiteral("fonts/") + relative); }

    // Adds the folder as a source and waits until its scan is applied.
    bool addSourceAndWait(const QString& path)
    {
        state->addSource(QUrl::fromLocalFile(path));
        return QTest::qWaitFor([&] { return !state->isIndexing(); }, 10000);
    }
    bool refreshAndWait()
    {
        state->refreshFileSystem();
        return QTest::qWaitFor([&] { return !state->isIndexing(); }, 10000);
    }

    FontNode node(const QString& relative, bool isDirectory = false) const
    {
        return FontNode::fromPath(folder(relative), isDirectory);
    }
};
