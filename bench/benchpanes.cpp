// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-panes: the sidebar, the collection pane and the search results pane on
// a large library, each against a bare QListView of the same row count with the
// default delegate, in the same run:
// - sidebar_paint_ms: a sidebar of 200 sources and 500 collections is created, laid
//   out and painted (260 x 800);
// - collection_open_ms: the selection moves to a collection of 5,000 members and the
//   pane shows and paints it (the bare list: a new list of 5,000 strings painted); the
//   median is taken with the state's member order cached, as after any earlier look at
//   the collection, and collection_open_cold_ms right after the collections changed;
// - search_paint_ms: a results pane of 10,000 hits is created, laid out and painted.
// Each figure is the median of 15 runs; *_ratio is ours over the bare list's.
#include "benchsupport.h"

#include "persistence/persistenceservice.h"
#include "services/fontactivating.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "ui/collections/collectiondetailview.h"
#include "ui/menus/menuactionhandler.h"
#include "ui/search/searchresultsview.h"
#include "ui/sidebar/sourcelistview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

constexpr int sourceCount = 200;
constexpr int collectionCount = 500;
constexpr int memberCount = 5000;
constexpr int hitCount = 10000;
constexpr int runs = 15;

class NoActivation final : public FontActivating
{
public:
    bool activateFont(const QUrl&) override { return true; }
    bool deactivateFont(const QUrl&) override { return true; }
};

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// 200 sources of one font each (the first also holds 10,000 "Family" folders of one
// font each, the search hits), a folder of 5,000 loose fonts for the big collection,
// and 500 collections, written as the store's files.
bool makeLibrary(const QString& root, const PersistenceService& store)
{
    QList<FolderSource> sources;
    for (int i = 0; i < sourceCount; ++i) {
        const QString path = root + QStringLiteral("/Source %1").arg(i, 3, 10, QChar(u'0'));
        if (!QDir().mkpath(path) || !touch(path + QStringLiteral("/Font.ttf")))
            return false;
        sources.append({QUuid::createUuid(), path, QStringLiteral("Source %1").arg(i, 3, 10, QChar(u'0'))});
    }
    for (int i = 0; i < hitCount; ++i) {
        const QString folder = sources.first().path + QStringLiteral("/Family %1").arg(i, 5, 10, QChar(u'0'));
        if (!QDir().mkpath(folder) || !touch(folder + QStringLiteral("/Regular.otf")))
            return false;
    }
    const QString loose = root + QStringLiteral("/Loose");
    QDir().mkpath(loose);
    FontCollection big{QUuid::createUuid(), QStringLiteral("Big"), {}, std::nullopt};
    for (int i = 0; i < memberCount; ++i) {
        const QString path = loose + QStringLiteral("/Font %1.ttf").arg(i, 5, 10, QChar(u'0'));
        if (!touch(path))
            return false;
        big.members.append({path, false});
    }
    QList<FontCollection> collections{big};
    for (int i = 1; i < collectionCount; ++i) {
        collections.append({QUuid::createUuid(), QStringLiteral("Collection %1").arg(i, 3, 10, QChar(u'0')),
                            {{sources.at(i % sourceCount).path, true}}, std::nullopt});
    }
    store.saveSources(sources);
    store.saveCollections(collections);
    return true;
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double medianOf(const std::function<double()>& sample)
{
    QList<double> samples;
    for (int i = 0; i < runs; ++i)
        samples.append(sample());
    return Bench::median(samples);
}

// A bare list of n rows, created, laid out and painted at the given size. Uniform row
// sizes are given to it wherever our list has them too.
double bareListMs(int rows, const QSize& size, bool uniform)
{
    QStringList strings;
    strings.reserve(rows);
    for (int i = 0; i < rows; ++i)
        strings.append(QStringLiteral("Row %1").arg(i));
    return timeMs([&] {
        QListView view;
        QStringListModel model(strings);
        view.setModel(&model);
        view.setUniformItemSizes(uniform);
        view.resize(size);
        view.grab();
    });
}

void report(const char* name, const char* bareName, const char* ratioName, double ours, double bare)
{
    Bench::print(name, ours, 2);
    Bench::print(bareName, bare, 2);
    Bench::print(ratioName, ours / bare, 2);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir temp;
    // The state keeps its face index in this run's folder, not the user's cache.
    Bench::useHomeIn(temp.filePath(QStringLiteral("home")));
    QApplication app(argc, argv);
    auto settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    auto persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
    if (!makeLibrary(temp.filePath(QStringLiteral("fonts")), *persistence)) {
        std::fprintf(stderr, "cannot create the library in %s\n", qPrintable(temp.path()));
        return 1;
    }
    const std::unique_ptr<AppState> owned = Application::makeState(std::make_shared<NoActivation>(), persistence);
    AppState& state = *owned;
    state.loadPersistedState();
    // The face index pass after the scan reads every file on most cores; the panes are
    // measured once it has ended.
    if (!QTest::qWaitFor([&] { return !state.isIndexing() && !state.isProcessing() && !state.faceIndexProgress().updating; },
                         600000)) {
        std::fprintf(stderr, "the library scan did not finish\n");
        return 1;
    }
    MenuActionHandler menus;

    const QSize sidebarSize(260, 800);
    const double sidebar = medianOf([&] {
        return timeMs([&] {
            SourceListView view(state, menus);
            view.resize(sidebarSize);
            view.grab();
        });
    });
    const double sidebarBare = medianOf([&] { return bareListMs(sourceCount + collectionCount + 2, sidebarSize, false); });

    const QSize paneSize(700, 800);
    const FontCollection big = state.collections().first().name == u"Big" ? state.collections().first()
                                                                           : state.collections().last();
    const FontCollection small = state.collections().at(1);
    CollectionDetailView detail(state, menus);
    detail.resize(paneSize);
    detail.setCollectionId(small.id);
    detail.grab();
    const auto open = [&](const FontCollection& collection) {
        return timeMs([&] {
            state.setSidebarSelection(SidebarItem::collection(collection.id));
            detail.setCollectionId(collection.id);
            detail.grab();
        });
    };
    // Any assignment of the collections drops the state's member caches; the sort does
    // one without changing the order.
    const double openCold = medianOf([&] {
        open(small);
        state.sortCollections();
        return open(big);
    });
    if (detail.isEmptyStateShown())
        return 1;
    const double openWarm = medianOf([&] {
        open(small);
        return open(big);
    });
    QStringList memberNames;
    for (const CollectionMember& member : big.members)
        memberNames.append(member.path);
    QListView bareMembers;
    QStringListModel bareMemberModel;
    bareMembers.setModel(&bareMemberModel);
    bareMembers.setUniformItemSizes(true);
    bareMembers.resize(paneSize);
    const double openBare = medianOf([&] {
        bareMemberModel.setStringList({QStringLiteral("one")});
        bareMembers.grab();
        return timeMs([&] {
            bareMemberModel.setStringList(memberNames);
            bareMembers.grab();
        });
    });

    state.setSearchQuery(QStringLiteral("family"));
    if (!QTest::qWaitFor([&] { return !state.isSearchingFolders(); }, 60000)
        || state.searchResults().size() != hitCount) {
        std::fprintf(stderr, "the search found %lld hits\n", static_cast<long long>(state.searchResults().size()));
        return 1;
    }
    const double search = medianOf([&] {
        return timeMs([&] {
            SearchResultsView view(state);
            view.resize(paneSize);
            view.grab();
        });
    });
    const double searchBare = medianOf([&] { return bareListMs(hitCount, paneSize, true); });

    Bench::print("sidebar_rows", qint64(sourceCount + collectionCount + 2));
    report("sidebar_paint_ms", "sidebar_bare_ms", "sidebar_ratio", sidebar, sidebarBare);
    Bench::print("collection_members", qint64(memberCount));
    Bench::print("collection_open_cold_ms", openCold, 2);
    Bench::print("collection_open_cold_ratio", openCold / openBare, 2);
    report("collection_open_ms", "collection_bare_ms", "collection_ratio", openWarm, openBare);
    Bench::print("search_hits", qint64(hitCount));
    report("search_paint_ms", "search_bare_ms", "search_ratio", search, searchBare);
    return 0;
}
