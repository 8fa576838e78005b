// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/previewpane.h"

#include "model/fontnode.h"

#include <QLabel>

QWidget* createPreviewPane(AppState&, const FontNode& font, QWidget* parent)
{
    // Stands in until the font preview pane is part of the build.
    auto* pane = new QLabel(font.name(), parent);
    pane->setAlignment(Qt::AlignCenter);
    return pane;
}
