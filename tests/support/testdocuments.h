// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace TestDocuments {

// Writes bytes to folder/name; the file's path, or an empty string when that failed.
QString write(const QString& folder, const QString& name, const QByteArray& bytes);

// A PDF of one page that uses the given font dictionaries (objects 5 on), with a
// correct cross-reference table. extraObjects are appended as they are, numbered after
// the fonts; trailerExtra goes into the trailer dictionary.
QByteArray pdfWith(const QList<QByteArray>& fonts, const QList<QByteArray>& extraObjects = {},
                   const QByteArray& trailerExtra = {});

} // namespace TestDocuments
