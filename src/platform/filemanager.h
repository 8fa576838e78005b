// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

// Shows files and folders in the desktop's file manager.
//
// Both calls ask the running file manager over the session bus
// (org.freedesktop.FileManager1) and return at once. When no file manager answers (no
// session bus, no such service, an error or no reply within a few seconds) they fall
// back to QDesktopServices::openUrl(), which opens a folder without selecting anything.
// Only local file URLs are supported.
namespace FileManager {

// Opens the folders that contain the items, with the items selected (ShowItems). The
// fallback opens the folder that contains the first item.
void showItems(const QList<QUrl>& items);

// Opens the folders themselves (ShowFolders). The fallback opens the first folder.
void showFolders(const QList<QUrl>& folders);

} // namespace FileManager
