// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where the tag texts of files and folders live: an ordered list of texts per path
// that is read and replaced whole. The real store keeps them in an extended attribute;
// tests hand in stores that fail on purpose.
class TagStore
{
public:
    virtual ~TagStore() = default;

    // The tags of the item at `path`, in stored order. An item without tags gives true
    // and an empty list. False with the system's description of the error in *error
    // when they cannot be read (missing item, no permission, no support).
    virtual bool readTags(const QString& path, QStringList* tags, QString* error) = 0;
    // Replaces the item's tags with `tags`; an empty list removes them. False with the
    // system's description of the error in *error.
    virtual bool writeTags(const QString& path, const QStringList& tags, QString* error) = 0;
};
