// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fontcollection.h"

#include <algorithm>

// Looks for a path among a collection's members by a linear scan, and hashes a collection over the
// same fields its equality compares, so equal collections hash alike.
bool FontCollection::contains(const QString& path) const
{
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const CollectionMember& m) { return m.path == path; });
}

size_t qHash(const FontCollection& c, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    size_t h = seed;
    h = combine(h, c.id);
    h = combine(h, c.name);
    h = combine(h, c.members.size());
    for (const CollectionMember& m : c.members) {
        h = combine(h, m.path);
        h = combine(h, m.isDirectory);
    }
    // Mixing in the presence flag gives an absent icon path and an empty one different input.
    h = combine(h, c.iconPath.has_value());
    if (c.iconPath)
        h = combine(h, *c.iconPath);
    return h;
}
