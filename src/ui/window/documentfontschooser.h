// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class AppState;
class QWidget;

// "Activate Fonts for Document…": asks for documents (SVG, OpenDocument, Scribus, PDF),
// activates the fonts each names and shows how it went, one line per document, in a
// message box (a warning when a document could not be read or a font not activated).
// Cancelling does nothing.
void activateFontsForDocuments(QWidget* parent, AppState& state);

// The same for documents already chosen; the lines shown.
void activateFontsForDocuments(QWidget* parent, AppState& state, QStringList documents);

// The file dialog's filter for the documents read.
QString documentFilter();
