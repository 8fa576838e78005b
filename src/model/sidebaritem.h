// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QUuid>

// What is selected in the sidebar: a source, a collection or a smart collection, by id,
// or the comparison or one of the library's health lists (there is one of each; their
// ids are null).
struct SidebarItem
{
    enum class Kind { source = 0, collection = 1, comparison = 2, smartCollection = 3, duplicates = 4, versions = 5,
                      conflicts = 6 };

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
    static SidebarItem health(Kind kind) { return {kind, QUuid()}; }
    bool isHealth() const { return kind == Kind::duplicates || kind == Kind::versions || kind == Kind::conflicts; }

    friend bool operator==(const SidebarItem&, const SidebarItem&) = default;
};

inline size_t qHash(const SidebarItem& item, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(item.kind), item.id);
}
