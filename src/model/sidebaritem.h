// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QUuid>

// What is selected in the sidebar: a source, a collection or a smart collection, by id,
// or the comparison (there is one; its id is null).
struct SidebarItem
{
    enum class Kind { source = 0, collection = 1, comparison = 2, smartCollection = 3 };

    Kind kind = Kind::source;
    QUuid id;

    static SidebarItem source(const QUuid& id) { return {Kind::source, id}; }
    static SidebarItem collection(const QUuid& id) { return {Kind::collection, id}; }
    bool isSource() const { return kind == Kind::source; }
    static SidebarItem comparison() { return {Kind::comparison, QUuid()}; }
    bool isCollection() const { return kind == Kind::collection; }
    bool isComparison() const { return kind == Kind::comparison; }
    static SidebarItem smartCollection(const QUuid& id) { return {Kind::smartCollection, id}; }
    bool isSmartCollection() const { return kind == Kind::smartCollection; }

    friend bool operator==(const SidebarItem&, const SidebarItem&) = default;
};

inline size_t qHash(const SidebarItem& item, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(item.kind), item.id);
}
