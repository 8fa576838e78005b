// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

// The test's fixtures are XML, CSS and PDF texts in raw string literals, which moc does
// not read reliably; the class is declared here, away from them.
class DocumentFontReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    QString write(const QString& name, const QByteArray& bytes);

private Q_SLOTS:
    void svg_data();
    void svg();
    void openDocument();
    void scribus();
    void pdfNamesOnlyWhatItDoesNotEmbed();
    void refused_data();
    void refused();
    void hugeAttributeIsNotRead();
    void zipBombIsCut();
    void encryptedOpenDocument();
    void notAFile_data();
    void notAFile();
};
