// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"

#include <QMenu>

#include <functional>
#include <memory>

class AppState;
class FontNode;
class MenuActionHandler;
class QUuid;
struct CollectionMember;
struct FolderSource;

// The context menus of the browser rows, the sidebar's source rows and the collection
// pane's member rows. Each builder makes a new menu from the current state on every
// call and registers its items with `handler` (which it resets first; see
// MenuActionHandler); the menu has no parent, and the caller shows it, usually with
// popUpContextMenu() from the kit. The items act on `appState` when chosen; a state
// destroyed by then makes them do nothing.
//
// Every menu that offers "License Status" has a submenu of the eight statuses, each
// with its colour dot and the current one checked; choosing one asks the state to
// replace the item's licence tags (AppState::setLicenseStatus(), other tags stay).

// A folder or font row of the column browser:
//   "Show in File Manager" (the node selected in its folder), separator,
//   the toggle item ("Activate Font"/"Deactivate Font", or "Activate All Fonts in
//   Folder"/"Deactivate All Fonts in Folder"; "Deactivate" only when `state` is active),
//   which runs `onToggleActivation`,
//   with collections: separator, "Add to Collection" > one item per collection in list
//   order, disabled where the collection already holds the node's path,
//   for a font: "Add to Comparison" (after a separator when there is no collection),
//   disabled while the font is compared,
//   for a folder: separator, "License Status" > statuses.
std::unique_ptr<QMenu> buildNodeContextMenu(MenuActionHandler& handler, const FontNode& node,
                                            ActivationState state, AppState& appState,
                                            std::function<void()> onToggleActivation);

// The menu of several rows at once (a selection), acting on all of them with one state
// call per item, so that each choice is one change, undone in one step:
//   "Show in File Manager" (every node selected), separator, the toggle item ("Activate
//   %n Fonts", "Activate All Fonts in %n Folders" or "... in %n Items"; "Deactivate"
//   when every font among them is active), which runs AppState::toggleActivation() on the
//   list, with collections "Add to Collection" as above (disabled where the collection
//   holds every node), with fonts among them "Add to Comparison" (disabled while all of
//   them are compared), with folders among them "License Status" for those folders, its
//   current status checked only when they all share it.
// A list of one node is the menu above, with the state's activationState() and
// toggleActivation() of the node.
std::unique_ptr<QMenu> buildNodeContextMenu(MenuActionHandler& handler, const QList<FontNode>& nodes,
                                            AppState& appState);

// A source row of the sidebar:
//   "Show in File Manager" (opens the source folder itself), separator,
//   "License Status" > statuses, separator, "Remove Source" (at once, no confirmation).
std::unique_ptr<QMenu> buildSourceContextMenu(MenuActionHandler& handler, const FolderSource& source,
                                              AppState& appState);

// A member row of the collection pane. A member the last library scan found:
//   "Show in File Manager" (selected in its folder), for a folder also separator and
//   "License Status" > statuses, for a font separator and "Add to Comparison", then
//   separator, "Remove from Collection".
// A member that no longer exists gets "Remove from Collection" alone.
std::unique_ptr<QMenu> buildCollectionMemberContextMenu(MenuActionHandler& handler,
                                                        const CollectionMember& member,
                                                        const QUuid& collectionId,
                                                        AppState& appState);
// Several member rows at once: "Show in File Manager" for those that exist, then
// "License Status" for the existing folders and "Add to Comparison" for the existing
// fonts, each after a separator where there are any, then "Remove from Collection",
// which removes them all as one change. A list of one member is the menu above.
std::unique_ptr<QMenu> buildCollectionMemberContextMenu(MenuActionHandler& handler,
                                                        const QList<CollectionMember>& members,
                                                        const QUuid& collectionId,
                                                        AppState& appState);
