// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/facequery.h"

#include <QString>
#include <QUuid>

// A collection whose members are found rather than listed: the font files that have a
// face matching a stored face query, whatever matches at the time. It lives here, beside
// FaceQuery, rather than with the other library records in model/, because the query is
// the face index's own vocabulary and the records below it know nothing of the index.
//
// The query's limit is always 0: every matching file is a member.
struct SmartCollection
{
    QUuid id;
    QString name;
    FaceQuery query;

    friend bool operator==(const SmartCollection&, const SmartCollection&) = default;
};
