// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rowtexts.h"

#include <QCoreApplication>

namespace RowTexts {

// Builds translated phrases for rows; nodeText() puts the state word from here into its sentence.
// Inactive leaves the switch, so it shares the final return with a value outside the enum.
QString stateText(ActivationState state)
{
    switch (state) {
    case ActivationState::active: return QCoreApplication::translate("RowTexts", "active");
    case ActivationState::mixed: return QCoreApplication::translate("RowTexts", "partly active");
    case ActivationState::inactive: break;
    }
    return QCoreApplication::translate("RowTexts", "inactive");
}

QString nodeText(const QString& name, bool isDirectory, ActivationState state, bool selected)
{
    if (selected) {
        // Each combination is a whole sentence, so translators can reorder its parts. The
        // two-argument arg() fills both places in one pass: a name containing "%2" stays as it is.
        return isDirectory ? QCoreApplication::translate("RowTexts", "%1, folder, %2, selected").arg(name, stateText(state))
                           : QCoreApplication::translate("RowTexts", "%1, font, %2, selected").arg(name, stateText(state));
    }
    return isDirectory ? QCoreApplication::translate("RowTexts", "%1, folder, %2").arg(name, stateText(state))
                       : QCoreApplication::translate("RowTexts", "%1, font, %2").arg(name, stateText(state));
}

QString missingNodeText(const QString& name, bool isDirectory)
{
    // No state is given here, unlike in nodeText().
    return isDirectory ? QCoreApplication::translate("RowTexts", "%1, folder, not found at this path").arg(name)
                       : QCoreApplication::translate("RowTexts", "%1, font, file not found at this path").arg(name);
}

} // namespace RowTexts
