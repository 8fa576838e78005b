// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One member of a collection: a font file or a folder.
struct CollectionMember
{
    QString path;
    bool isDirectory = false;

    friend bool operator==(const CollectionMember&, const CollectionMember&) = default;
};

inline size_t qHash(const CollectionMember& m, size_t seed = 0) noexcept
{
    return qHashMulti(seed, m.path, m.isDirectory);
}

// A user collection of fonts and folders. Equal when id, name, the members (in order)
// and the icon path (both absent, or both present and equal) are equal.
struct FontCollection
{
    QUuid id;
    QString name;
    QList<CollectionMember> members;
    std::optional<QString> iconPath;

    // True when a member's path equals path exactly; isDirectory is not looked at.
    bool contains(const QString& path) const;

    friend bool operator==(const FontCollection&, const FontCollection&) = default;
};

size_t qHash(const FontCollection& c, size_t seed = 0) noexcept;
