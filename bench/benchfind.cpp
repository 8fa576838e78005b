// SPDX-License-Identifier: GPL-3.0-or-later
//
// quillery-bench-find DIR: finding fonts over the real fonts under DIR, grown to
// 1,000,000 faces with synthetic ones made from them (as quillery-bench-index does).
//
//   keystroke_prefix_ms       a change of the search text to the families published, for a
//   keystroke_substring_ms    two-letter prefix, a substring, a language filter alone, and
//   keystroke_language_ms     text + language + weight + italic (limit 30 each); through
//   keystroke_combined_ms     the application state, which searches at once (the search
//                             field's own pause is the view's business)
//   contains_ms               five "contains" characters added to an empty search (limit 50)
//   results_paint_ratio       the results pane painted, against a bare list view of as many
//                             rows at the same size (limit 1.5)
//   scroll_frame_ms           a page of scrolling through the families, their names drawn in
//                             their own faces through the font registry (limit 16), after
//   scroll_first_pass_frame_ms  the first pass, which lays every name out in its face
// Each figure is the median of its runs.
#include "benchstate.h"
#include "benchsupport.h"

#include "index/faceindex.h"
#include "index/faceindexupdate.h"
#include "services/fontregistry.h"
#include "state/appstate.h"
#include "ui/search/fontresultlistview.h"
#include "ui/search/fontresultmodel.h"
#include "ui/search/searchresultsview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

constexpr qint64 totalFaces = 1000000;
constexpr int runs = 7;
constexpr int waitMs = 60000;
const QSize paneSize(900, 700);

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Waits for the search and its counts, so that one sample does not run into the next.
bool settled(AppState& state)
{
    return QTest::qWaitFor([&] { return !state.isSearchingFonts() && state.fontSearchFaceCount() >= 0; }, waitMs);
}

// The median time from change(run) to the state publishing the families it finds.
double keystrokeMs(AppState& state, const std::function<void(int)>& change)
{
    QList<double> samples;
    for (int run = 0; run < runs; ++run) {
        QSignalSpy published(&state, &AppState::fontSearchResultsChanged);
        QElapsedTimer timer;
        timer.start();
        change(run);
        if (!published.wait(waitMs))
            return -1;
        samples.append(elapsedMs(timer));
        if (!settled(state))
            return -1;
    }
    return Bench::median(samples);
}

double paintMs(QWidget& widget)
{
    QList<double> samples;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        widget.grab();
        samples.append(elapsedMs(timer));
    }
    return Bench::median(samples);
}

// Every family row's own face drawable, or the time is up.
bool samplesLoaded(const QAbstractItemModel& model)
{
    return QTest::qWaitFor([&] {
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            if (!index.data(FontResultModel::SamplePathRole).toString().isEmpty()
                && !index.data(FontResultModel::SampleReadyRole).toBool())
                return false;
        }
        return true;
    }, waitMs);
}

// Gives the synthetic faces of the families found real files to be drawn from: each a
// link to the real file whose facts it copies (they share its content hash).
void linkSamples(const FamilySearchResult& result, const QList<FontFileRead>& real)
{
    QHash<QByteArray, QString> byHash;
    for (const FontFileRead& read : real)
        byHash.insert(read.contentHash, read.path);
    for (const FamilyHit& family : result.families) {
        for (const FaceRecord& face : family.faces) {
            const QString original = byHash.value(face.contentHash);
            if (original.isEmpty() || QFileInfo::exists(face.path))
                continue;
            QDir().mkpath(QFileInfo(face.path).absolutePath());
            QFile::link(original, face.path);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QStringLiteral("/tmp/quillery-bench-find-XXXXXX"));
    Bench::useHomeIn(home.path());
    QApplication app(argc, argv);
    const QString root = Bench::folderArgument(argc, argv, 1, 1, "usage: quillery-bench-find DIR");
    if (root.isEmpty())
        return 2;
    const QStringList files = Bench::fontFilesUnder(root);
    if (files.isEmpty()) {
        fprintf(stderr, "No font files under %s\n", qPrintable(root));
        return 1;
    }

    // The state's own index file, filled before the state exists: a state without
    // sources never updates it, so the synthetic faces stay.
    const QList<FontFileRead> real = Bench::readFaces(files.mid(0, 200));
    {
        FaceIndex index(FaceIndex::defaultPath());
        FaceIndexUpdate::run(index, files, {}, {});
        Bench::addSyntheticFaces(index, real, totalFaces - index.faceCount(), home.filePath(QStringLiteral("synthetic")));
        index.checkpoint();
        fprintf(stderr, "faces: %lld\n", index.faceCount());
    }
    std::unique_ptr<AppState> owned = Bench::emptyState(home.filePath(QStringLiteral("state")));
    AppState& state = *owned;
    state.setFontSearchOpen(true);
    if (!settled(state))
        return 1;

    const QStringList prefixes{QStringLiteral("Ka"), QStringLiteral("Lo"), QStringLiteral("Mi"), QStringLiteral("Vo"),
                               QStringLiteral("Sa"), QStringLiteral("Ru"), QStringLiteral("Be")};
    const QStringList substrings{QStringLiteral("rotesk"), QStringLiteral("otesk"), QStringLiteral("rotes"),
                                 QStringLiteral("grote"), QStringLiteral("kalo"), QStringLiteral("miner"),
                                 QStringLiteral("voner")};
    const QStringList languages{QStringLiteral("ru"), QStringLiteral("el"), QStringLiteral("vi"), QStringLiteral("uk"),
                                QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("he")};
    const double prefix = keystrokeMs(state, [&](int run) { state.setSearchQuery(prefixes.at(run)); });
    const double substring = keystrokeMs(state, [&](int run) { state.setSearchQuery(substrings.at(run)); });
    state.setSearchQuery(QString());
    settled(state);
    const double language = keystrokeMs(state, [&](int run) {
        FontSearchFilters filters;
        filters.languages = {languages.at(run)};
        state.setFontSearchFilters(filters);
    });
    const double combined = keystrokeMs(state, [&](int run) {
        FontSearchFilters filters;
        filters.languages = {QStringLiteral("ru")};
        filters.minWeight = 600;
        filters.maxWeight = 900;
        filters.italic = run % 2 == 0;
        state.setFontSearchFilters(filters);
        state.setSearchQuery(run % 2 == 0 ? QStringLiteral("grotesk") : QStringLiteral("grotes"));
    });
    state.setSearchQuery(QString());
    state.setFontSearchFilters({});
    settled(state);
    const double contains = keystrokeMs(state, [&](int run) {
        FontSearchFilters filters;
        filters.contains = run % 2 == 0 ? QStringLiteral("\u014B\u01C6\u0416\u00DF\u00E9")
                                        : QStringLiteral("\u014B\u01C6\u0416\u00DF\u00E8");
        state.setFontSearchFilters(filters);
    });

    // The pane and a bare list over the families of a language: as many rows, one size.
    FontSearchFilters russian;
    russian.languages = {QStringLiteral("ru")};
    state.setFontSearchFilters(russian);
    if (!settled(state))
        return 1;
    linkSamples(state.fontSearchResults(), real);
    SearchResultsView pane(state);
    pane.resize(paneSize);
    pane.show();
    FontResultListView* list = pane.fontList();
    const int rows = list->model()->rowCount();
    QStringList names;
    for (int row = 0; row < rows; ++row)
        names.append(list->model()->index(row, 0).data().toString());
    QStringListModel bareModel(names);
    QListView bare;
    bare.setModel(&bareModel);
    bare.setUniformItemSizes(true);
    bare.resize(paneSize);
    bare.show();

    // Every family visited once, so that the faces its name is drawn in are loaded.
    QScrollBar* bar = list->verticalScrollBar();
    for (bar->setValue(0); bar->value() < bar->maximum(); bar->setValue(bar->value() + bar->pageStep()))
        list->viewport()->grab();
    const bool loaded = samplesLoaded(*list->model());
    bar->setValue(0);
    const double paneMs = paintMs(pane);
    const double bareMs = paintMs(bare);

    // The first pass lays each name out in its face (reading fonts the registry let go of
    // again); the pages after it draw the names kept.
    const auto scroll = [&](int pages) {
        QList<double> frames;
        for (int page = 0; page < pages && bar->maximum() > 0; ++page) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
            list->viewport()->repaint();
            frames.append(elapsedMs(timer));
        }
        return frames;
    };
    const QList<double> firstFrames = scroll(bar->maximum() / qMax(1, bar->pageStep()) + 1);
    const QList<double> frames = scroll(50);
    fprintf(stderr, "families: %d rows, own faces loaded: %s; registry %lld MB of %lld\n", rows, loaded ? "yes" : "no",
            state.fontRegistry().loadedBytes() >> 20, state.fontRegistry().byteBudget() >> 20);

    Bench::print("keystroke_prefix_ms", prefix);
    Bench::print("keystroke_substring_ms", substring);
    Bench::print("keystroke_language_ms", language);
    Bench::print("keystroke_combined_ms", combined);
    Bench::print("keystroke_limit_ms", qint64(30));
    Bench::print("contains_ms", contains);
    Bench::print("contains_limit_ms", qint64(50));
    Bench::print("results_paint_ms", paneMs);
    Bench::print("bare_list_paint_ms", bareMs);
    Bench::print("results_paint_ratio", paneMs / bareMs);
    Bench::print("results_paint_ratio_limit", 1.5);
    Bench::print("scroll_first_pass_frame_ms", firstFrames.isEmpty() ? -1.0 : Bench::median(firstFrames), 3);
    Bench::print("scroll_frame_ms", frames.isEmpty() ? -1.0 : Bench::median(frames), 3);
    Bench::print("scroll_frame_limit_ms", qint64(16));
    return 0;
}
