// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakefontactivation.h"

#include "model/fontnode.h"
#include "persistence/persistenceservice.h"
#include "state/appstate.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class FaceIndex;
class TagStore;

// A face query for the names that contain text, without a limit.
FaceQuery textQuery(const QString& text);

// A ready application state for a test: its store and settings file in a temporary
// folder of its own, a FakeFontActivation, and the real tag, registry and preview
// services as the application makes them (Application::makeState()), with a face
// index in that folder too: tests in one process never share one. Nothing is
// loaded; call state->loadPersistedState() or add sources. Helpers build font trees
// below the folder's "fonts" folder.
struct TestAppState
{
    QTemporaryDir temp;
    std::shared_ptr<FakeFontActivation> activation = std::make_shared<FakeFontActivation>();
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<PersistenceService> persistence;
    std::shared_ptr<FaceIndex> faceIndex;
    std::unique_ptr<AppState> state;

    // tagStore replaces the extended-attribute store, e.g. with one that fails.
    explicit TestAppState(std::shared_ptr<TagStore> tagStore = nullptr);
    ~TestAppState();
    TestAppState(const TestAppState&) = delete;
    TestAppState& operator=(const TestAppState&) = delete;

    AppState* operator->() const { return state.get(); }

    // A path in the store folder (which does not exist before the first save).
    QString storePath(const QString& name) const;
    // The state's face index database.
    QString faceIndexPath() const;

    // Creates an empty file (and its folders) below "fonts" and returns its path.
    QString touch(const QString& relative) const;
    // Copies a real font file to relative below "fonts" and returns the copy's path.
    QString copyFont(const QString& original, const QString& relative) const;
    QString fontsRoot() const;
    QString folder(const QString& relative) const;
    FontNode node(const QString& relative, bool isDirectory = false) const;

    // Add the folder as a source, or refresh, and wait until the scan is applied.
    bool addSourceAndWait(const QString& path);
    bool refreshAndWait();
    // Waits until neither the library scan nor a batch is running.
    bool waitUntilIdle(int timeoutMs = 30000);
    // Waits until the face index is not updating and holds this many faces.
    bool waitForFaceIndex(qint64 faces, int timeoutMs = 30000);
};
