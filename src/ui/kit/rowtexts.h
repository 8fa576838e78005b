// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"

#include <QString>

// What a screen reader says for a row of a folder or font file, the same in every
// list: the name, the kind and the activation state ("Sans, folder, partly active").
// Plain string work, as cheap as painting the row.
namespace RowTexts {

QString stateText(ActivationState state);
// selected adds ", selected" for lists whose selection lives outside the view.
QString nodeText(const QString& name, bool isDirectory, ActivationState state, bool selected = false);
// A member whose file or folder is gone: the name, the kind and that it is missing.
QString missingNodeText(const QString& name, bool isDirectory);

} // namespace RowTexts
