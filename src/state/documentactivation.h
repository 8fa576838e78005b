// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// How activating the fonts of one document went.
struct DocumentActivation
{
    QString document;
    // False when the document could not be read; text then says why.
    bool read = false;
    // "2 of 5 fonts found; missing: Foo Bold, Bar Italic", or the reason it was not read.
    QString text;
    // Fonts found but not activated, one line each.
    QStringList failures;
};
