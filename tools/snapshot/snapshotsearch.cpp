// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot search OUT.png: the search results pane over the sample library for
// a query ("sans" unless --query says otherwise; "" for the font search alone), after
// the folder and font searches have finished. --filters sets font filters, a comma-
// separated list of: mono, proportional, italic, upright, variable, static, active,
// inactive, lang=TAG, script=TAG, feature=TAG, format=NAME, weight=MIN-MAX, width=N,
// contains=TEXT.
#include "snapshotcommand.h"
#include "snapshotlibrary.h"
#include "snapshotsupport.h"

#include "state/appstate.h"
#include "ui/search/fontresultlistview.h"
#include "ui/search/fontresultmodel.h"
#include "ui/search/searchresultsview.h"

#include <QCursor>

#include <QTest>

namespace {
constexpr QSize defaultSize(640, 360);
constexpr int searchTimeoutMs = 30000;

// The filters a --filters text names; nothing (and a message) for a word it does not know.
std::optional<FontSearchFilters> filtersFrom(const QString& text)
{
    FontSearchFilters filters;
    for (const QString& word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = word.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = word.section(QLatin1Char('='), 1);
        if (key == QLatin1String("mono") || key == QLatin1String("proportional"))
            filters.monospace = key == QLatin1String("mono");
        else if (key == QLatin1String("italic") || key == QLatin1String("upright"))
            filters.italic = key == QLatin1String("italic");
        else if (key == QLatin1String("variable") || key == QLatin1String("static"))
            filters.variable = key == QLatin1String("variable");
        else if (key == QLatin1String("active") || key == QLatin1String("inactive"))
            filters.active = key == QLatin1String("active");
        else if (key == QLatin1String("lang"))
            filters.languages.append(value);
        else if (key == QLatin1String("script"))
            filters.scripts.append(value);
        else if (key == QLatin1String("feature"))
            filters.features.append(value);
        else if (key == QLatin1String("format"))
            filters.formats.append(value);
        else if (key == QLatin1String("width"))
            filters.width = value.toInt();
        else if (key == QLatin1String("contains"))
            filters.contains = value;
        else if (key == QLatin1String("weight")) {
            filters.minWeight = value.section(QLatin1Char('-'), 0, 0).toInt();
            filters.maxWeight = value.section(QLatin1Char('-'), 1).toInt();
        } else {
            Snapshot::fail(QStringLiteral("unknown filter ") + word);
            return std::nullopt;
        }
    }
    return filters;
}

} // namespace

int snapshotSearch(const QStringList& arguments)
{
    const QString usage = QStringLiteral("search OUT.png [--dark] [--query sans] [--filters LIST] [--width W] [--height H]");
    std::optional<Snapshot::Options> options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 1) {
        Snapshot::fail(QStringLiteral("usage: ") + usage);
        return 2;
    }
    QString query = QStringLiteral("sans");
    FontSearchFilters filters;
    for (const auto& [name, given] : options->named) {
        if (name == QLatin1String("query")) {
            query = given;
        } else if (name == QLatin1String("filters")) {
            const std::optional<FontSearchFilters> named = filtersFrom(given);
            if (!named)
                return 2;
            filters = *named;
        } else {
            Snapshot::fail(QStringLiteral("unknown option --") + name);
            return 2;
        }
    }
    const std::unique_ptr<Snapshot::State> owned = SnapshotLibrary::open(*options);
    if (!owned)
        return 1;
    AppState& state = *owned->state;
    if (!QTest::qWaitFor([&] { return !state.faceIndexProgress().updating && state.faceIndexProgress().faces > 0; },
                         searchTimeoutMs)) {
        Snapshot::fail(QStringLiteral("the font index was not built"));
        return 1;
    }
    state.setFontSearchFilters(filters);
    state.setFontSearchOpen(query.isEmpty());
    state.setSearchQuery(query);
    if (!QTest::qWaitFor([&] { return !state.isSearchingFolders() && !state.isSearchingFonts() && state.fontSearchFaceCount() >= 0; },
                         searchTimeoutMs)) {
        Snapshot::fail(QStringLiteral("the search did not finish"));
        return 1;
    }
    SearchResultsView view(state);
    view.resize(Snapshot::sizeOf(*options, defaultSize));
    // The family names are drawn in their own faces once those are loaded: the rows ask
    // for them when first painted.
    view.show();
    const QAbstractItemModel* fonts = view.fontList()->model();
    view.grab();
    QTest::qWaitFor([&] {
        for (int row = 0; row < fonts->rowCount(); ++row) {
            const QModelIndex index = fonts->index(row, 0);
            if (!index.data(FontResultModel::SamplePathRole).toString().isEmpty()
                && !index.data(FontResultModel::SampleReadyRole).toBool())
                return false;
        }
        return true;
    }, searchTimeoutMs);
    // Away from the rows, so that none is drawn hovered.
    QCursor::setPos(-1000, -1000);
    return Snapshot::save(&view, options->positional.at(0)) ? 0 : 1;
}
