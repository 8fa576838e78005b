// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/facequery.h"
#include "index/familysearch.h"
#include "model/cancellationtoken.h"

#include <QList>

#include <optional>

// What AppState keeps of the font search; the state reads and writes it, nobody else.
struct FontSearchState
{
    FontSearchFilters filters;
    bool open = false;              // shown while the search field is empty
    FamilySearchResult results;
    bool searching = false;         // a search is running for the current text and filters
    // For each FontFilter that is set, the faces it and the filters before it leave; -1
    // while unknown. The last entry of the list is the total of every filter.
    QList<qint64> counts = QList<qint64>(fontFilterKinds, -1);
    qint64 total = -1;              // faces the whole search matches, without a limit
    FaceVocabulary vocabulary;
    bool vocabularyStale = true;
    std::optional<CancellationToken> task;
    std::optional<CancellationToken> vocabularyTask;
};
