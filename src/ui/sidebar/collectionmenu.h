// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/fontcollection.h"
#include "index/smartcollection.h"

#include <functional>
#include <memory>

class QMenu;

// The context menu of a collection row, built afresh for each click: "Rename", "Set
// Custom Icon…", "Remove Custom Icon" (only when the collection has a custom icon), a
// separator and "Delete Collection" (no confirmation). The menu has no parent. Each item runs one of the given
// actions with the collection's id.
struct CollectionMenuActions
{
    std::function<void(const QUuid&)> rename;
    std::function<void(const QUuid&)> setIcon;
    std::function<void(const QUuid&)> removeIcon;
    std::function<void(const QUuid&)> remove;
};

std::unique_ptr<QMenu> buildCollectionContextMenu(const FontCollection& collection,
                                                  const CollectionMenuActions& actions);

// The context menu of a smart collection row: "Rename", a separator and "Delete Smart
// Collection" (no confirmation; it can be undone). Its members cannot be edited, so
// there is nothing else. The actions' setIcon and removeIcon are not used.
std::unique_ptr<QMenu> buildSmartCollectionContextMenu(const SmartCollection& collection,
                                                       const CollectionMenuActions& actions);
