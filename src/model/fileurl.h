// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// Paths travel through the program as the path of a local file URL: the text that
// QUrl::fromLocalFile() gives back through toLocalFile(), with a trailing slash removed
// (except for "/"). Nothing else is normalised: no symbolic links are resolved, no
// duplicate slashes are folded and letter case is kept, so two paths are the same
// exactly when their texts are equal.
namespace FileUrl {

// The path of a file URL.
QString pathOf(const QUrl& url);

// A path made into a file URL and read back.
QString normalized(const QString& path);

// Like normalized(), and also resolves "." and ".." components.
QString standardized(const QString& path);

// The file URL of a path; the inverse of pathOf() for paths it produced.
inline QUrl fromPath(const QString& path) { return QUrl::fromLocalFile(path); }

// The last path component ("Serif.ttf" for "/Fonts/Serif.ttf"; "/" for "/").
QString lastComponent(const QString& path);

// The extension after the last full stop of the last component, without the stop;
// empty when there is none. A leading full stop does not start an extension.
QString extension(const QString& path);

// The folder that contains path ("/" for a path directly below the root).
QString deletingLastComponent(const QString& path);

// A child URL: the parent's path, a slash and the name.
QString appending(const QString& parentPath, const QString& name);

} // namespace FileUrl
