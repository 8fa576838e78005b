// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// Makes font files available to every application of the user, or withdraws them.
// Implementations are safe to call from any thread; calls come from background tasks.
class FontActivating
{
public:
    virtual ~FontActivating() = default;

    // The beginnings of the printed failure lines below, as the user reads them.
    static QString activationFailurePrefix();
    static QString deactivationFailurePrefix();

    // True when the file is active after the call, also when it already was. On any
    // other failure prints "Failed to activate font at <path>: <description>" and
    // returns false.
    virtual bool activateFont(const QUrl& at) = 0;
    // True when the file is not active after the call, also when it never was. On
    // failure prints "Failed to deactivate font at <path>: <description>".
    virtual bool deactivateFont(const QUrl& at) = 0;

    // Called once after a batch of activateFont()/deactivateFont() calls so that other
    // applications see the whole batch; implementations that publish each call at once
    // need nothing here.
    virtual void flush() {}

    // At start, before the stored fonts are activated again: withdraws every font that
    // is active through this implementation but not in `activePaths` (what the user sees
    // as active), such as the fonts of a batch that never finished, and publishes the
    // change. Blocking; call it off the GUI thread.
    virtual void reconcile(const QSet<QString>& activePaths) { Q_UNUSED(activePaths) }
    // After the library was scanned again: brings the active fonts up to date with their
    // files (withdraws the deleted ones, shows the replaced ones again) and publishes the
    // change. Blocking; call it off the GUI thread.
    virtual void revalidate() {}

    // Where other programs find the fonts: the folder that holds this implementation's
    // entries, and the entry of one font file (whether or not it exists). Empty where
    // fonts are published some other way; then nobody can check what others see.
    virtual QString entryFolder() const { return {}; }
    virtual QString entryFor(const QString& fontPath) const { Q_UNUSED(fontPath) return {}; }
};
