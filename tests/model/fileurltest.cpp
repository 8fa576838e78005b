// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fileurl.h"

#include <QTest>

class FileUrlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalized_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("standardized");
        QTest::newRow("plain") << "/Fonts/Sans" << "/Fonts/Sans" << "/Fonts/Sans";
        QTest::newRow("trailing slash") << "/Fonts/Sans/" << "/Fonts/Sans" << "/Fonts/Sans";
        QTest::newRow("root keeps its slash") << "/" << "/" << "/";
        QTest::newRow("double slash is kept") << "/Fonts//Sans" << "/Fonts//Sans" << "/Fonts//Sans";
        QTest::newRow("dot components") << "/Fonts/./Sans/../Serif" << "/Fonts/./Sans/../Serif" << "/Fonts/Serif";
        QTest::newRow("dot-dot above root") << "/../Fonts" << "/../Fonts" << "/Fonts";
        QTest::newRow("percent and hash are literal") << "/F/100% #1" << "/F/100% #1" << "/F/100% #1";
        QTest::newRow("case is kept") << "/F/SANS" << "/F/SANS" << "/F/SANS";
        QTest::newRow("dotted name is not a component") << "/F/.hidden/..x" << "/F/.hidden/..x" << "/F/.hidden/..x";
    }
    void normalized()
    {
        QFETCH(QString, input);
        QFETCH(QString, normalized);
        QFETCH(QString, standardized);
        QCOMPARE(FileUrl::normalized(input), normalized);
        QCOMPARE(FileUrl::standardized(input), standardized);
    }

    void components_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("extension");
        QTest::newRow("file") << "/F/Serif.ttf" << "Serif.ttf" << "ttf";
        QTest::newRow("two dots") << "/F/a.b.OTF" << "a.b.OTF" << "OTF";
        QTest::newRow("hidden without extension") << "/F/.fonts" << ".fonts" << "";
        QTest::newRow("dot in folder only") << "/F.d/file" << "file" << "";
        QTest::newRow("ends in a dot") << "/F/file." << "file." << "";
        QTest::newRow("root") << "/" << "/" << "";
    }
    void components()
    {
        QFETCH(QString, path);
        QFETCH(QString, last);
        QFETCH(QString, extension);
        QCOMPARE(FileUrl::lastComponent(path), last);
        QCOMPARE(FileUrl::extension(path), extension);
    }
};

QTEST_GUILESS_MAIN(FileUrlTest)
#include "fileurltest.moc"
