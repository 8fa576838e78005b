// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppState;
class FontNode;
class QWidget;

// The pane the browser shows after its last column while a font is selected.
QWidget* createPreviewPane(AppState& state, const FontNode& font, QWidget* parent);
