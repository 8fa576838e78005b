// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/undotexts.h"

#include "state/appstate.h"

#include <QStringList>

#include <algorithm>

namespace UndoTexts {

// Sorts its own copy of the paths, so the caller's list keeps its order.
QString someOf(QList<QString> paths)
{
    constexpr qsizetype named = 3;
    std::sort(paths.begin(), paths.end());
    QString text = QStringList(paths.mid(0, named)).join(QStringLiteral(", "));
    // With five paths, three are named and 5 - 3 = 2 are counted.
    if (paths.size() > named)
        text += AppState::tr(" and %n more", nullptr, int(paths.size() - named));
    return text;
}

} // namespace UndoTexts
