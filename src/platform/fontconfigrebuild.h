// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Rebuilds fontconfig caches in a helper process, quillery-fc-rebuild. fontconfig maps
// every font file it scans, so a font truncated while it is being scanned (font editors
// save that way) raises SIGBUS in whoever scans it; in the helper, that ends only the
// helper. Blocking; call it off the GUI thread.
namespace FontconfigRebuild {

// The helper installed beside the running executable, or else the one in the build
// tree; empty when neither exists.
QString helperPath();

// Removes the caches of `removed` (folders that no longer exist), then rebuilds the
// caches of `rebuilt` in order (with onlyInvalid, only those that are missing or out of
// date). True when the helper finished; otherwise *problem says why it did not
// ("quillery-fc-rebuild crashed: Bus error", "... failed with exit code 1"), and the
// caches may be partly rebuilt.
bool run(const QStringList& removed, const QStringList& rebuilt, bool onlyInvalid = false, QString* problem = nullptr);

} // namespace FontconfigRebuild
