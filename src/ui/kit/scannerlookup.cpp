// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/scannerlookup.h"

#include "model/fileurl.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"
#include "state/appstate.h"
#include "ui/kit/licensecolors.h"

namespace ScannerLookup {

// Answers row questions from the state's current services: scan lookups by normalised path,
// licence colour from tags read by file URL. Nothing is cached here.
int fontCount(const AppState& state, const QString& folderPath)
{
    const std::optional<QList<FontNode>> fonts =
        state.fileSystemService()->allFontsCache(FileUrl::normalized(folderPath));
    // An unknown folder and a known one without fonts both give 0, so callers cannot tell them
    // apart.
    return fonts ? int(fonts->size()) : 0;
}

bool exists(const AppState& state, const QString& path)
{
    return state.fileSystemService()->existingPathsContains(FileUrl::normalized(path));
}

QColor licenseColor(AppState& state, const QString& folderPath)
{
    const QStringList tags = state.finderTagService().tags(FileUrl::fromPath(folderPath));
    return LicenseColors::color(LicenseStatuses::from(tags));
}

} // namespace ScannerLookup
