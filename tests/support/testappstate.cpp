// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "testfonts.h"

#include "index/faceindex.h"
#include "persistence/persistenceservice.h"
#include "ui/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TestAppState::TestAppState(std::shared_ptr<TagStore> tagStore)
{
    if (!temp.isValid())
        qFatal("cannot create a temporary folder");
    settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
    faceIndex = std::make_shared<FaceIndex>(faceIndexPath());
    state = Application::makeState(activation, persistence, std::move(tagStore), faceIndex);
}

// The state goes first: its tasks may still hold the services. The folder goes last,
// once the state's tasks on the index have ended (they stop soon when the state goes):
// an index update still running would otherwise make its database again in the folder
// just removed, and leave it behind.
TestAppState::~TestAppState()
{
    state.reset();
    (void)QTest::qWaitFor([this] { return faceIndex.use_count() == 1; }, 10000);
    faceIndex.reset();
}

// Generous: a scan of a few files takes milliseconds, but a loaded two-core machine
// running the tests in parallel can starve the pool threads for seconds.
constexpr int scanTimeoutMs = 30000;

QString TestAppState::storePath(const QString& name) const
{
    return temp.filePath(QStringLiteral("store/") + name);
}

QString TestAppState::faceIndexPath() const
{
    return temp.filePath(QStringLiteral("cache/faces.sqlite"));
}

QString TestAppState::touch(const QString& relative) const
{
    const QString path = folder(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // WriteOnly truncates, so touching a path that already holds a copied font leaves it empty.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(path));
    return path;
}

QString TestAppState::copyFont(const QString& original, const QString& relative) const
{
    const QString path = folder(relative);
    QDir().mkpath(QFileInfo(path).path());
    // The path is split again for copyInto(), so A/x.ttf goes in as the folder fonts/A and the
    // name x.ttf.
    return TestFonts::copyInto(original, QFileInfo(path).path(), QFileInfo(path).fileName());
}

QString TestAppState::fontsRoot() const
{
    return temp.filePath(QStringLiteral("fonts"));
}

QString TestAppState::folder(const QString& relative) const
{
    return temp.filePath(QStringLiteral("fonts/") + relative);
}

FontNode TestAppState::node(const QString& relative, bool isDirectory) const
{
    return FontNode::fromPath(folder(relative), isDirectory);
}

bool TestAppState::addSourceAndWait(const QString& path)
{
    state->addSource(QUrl::fromLocalFile(path));
    // The wait ends at the first check that finds no indexing, so it relies on addSource() having
    // raised that flag before it returns. False means the time ran out.
    return QTest::qWaitFor([&] { return !state->isIndexing(); }, scanTimeoutMs);
}

bool TestAppState::refreshAndWait()
{
    state->refreshFileSystem();
    return QTest::qWaitFor([&] { return !state->isIndexing(); }, scanTimeoutMs);
}

bool TestAppState::waitUntilIdle(int timeoutMs)
{
    // Both flags must be down in the same check, so a batch that begins while the scan runs
    // prolongs the wait.
    return QTest::qWaitFor([&] { return !state->isIndexing() && !state->isProcessing(); }, timeoutMs);
}

bool TestAppState::waitForFaceIndex(qint64 faces, int timeoutMs)
{
    return QTest::qWaitFor([&] {
        return !state->faceIndexProgress().updating && state->faceIndexProgress().faces == faces;
    }, timeoutMs);
}

FaceQuery textQuery(const QString& text)
{
    FaceQuery query;
    query.text = text;
    query.limit = 0;
    return query;
}
