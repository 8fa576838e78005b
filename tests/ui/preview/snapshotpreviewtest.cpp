// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot preview, run as a user runs it: the pictures the README shows.
#include "testfonts.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The mean lightness of the picture, 0 to 255.
double meanLightness(const QImage& image)
{
    double sum = 0;
    // Every fourth pixel of every fourth line is enough for a mean and keeps the large pictures
    // quick.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            sum += image.pixelColor(x, y).lightness();
    // Rounded up, because pixel 0 counts even when the size is no multiple of 4. A picture of 520
    // by 960 gives 130 * 240 = 31200 samples. The picture must not be empty, or this divides by
    // zero.
    return sum / ((image.height() + 3) / 4 * ((image.width() + 3) / 4));
}

} // namespace

// Starts the built tool as a process of its own and judges it by exit code, error text and the
// file it writes. A font that cannot be read still gives a picture and exit code 0, while wrong
// arguments give exit code 2 and no file. Each table row works in a fresh temporary folder, so no
// picture is left over from the row before.
class SnapshotPreviewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesOfAFontAndOfABrokenFile_data();
    void picturesOfAFontAndOfABrokenFile();
    void badArgumentsFailWithOneLine_data();
    void badArgumentsFailWithOneLine();
};

void SnapshotPreviewTest::picturesOfAFontAndOfABrokenFile_data()
{
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("scale");
    QTest::newRow("Inter at 900, light") << false << false << "1";
    QTest::newRow("Inter at 900, dark, 2x") << false << true << "2";
    QTest::newRow("broken font, light") << true << false << "1";
    QTest::newRow("broken font, dark") << true << true << "1";
}

void SnapshotPreviewTest::picturesOfAFontAndOfABrokenFile()
{
    QFETCH(bool, broken);
    QFETCH(bool, dark);
    QFETCH(QString, scale);
    QTemporaryDir temp;
    QString font = TestFonts::interVariable();
    if (broken) {
        font = temp.filePath(QStringLiteral("Broken.ttf"));
        // Local to this block, so the file is closed and its bytes are on disk before the tool
        // starts.
        QFile file(font);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first four bytes are the OpenType signature for CFF outlines, but no font tables
        // follow.
        file.write("OTTO but nothing else");
    }
    const QString out = temp.filePath(QStringLiteral("out.png"));
    // The axis is passed for the broken file as well, and must not turn its picture into an error
    // about a missing axis.
    QStringList arguments{QStringLiteral("preview"), font, out, QStringLiteral("--axis"),
                          QStringLiteral("wght=900"), QStringLiteral("--scale"), scale};
    if (dark)
        arguments.append(QStringLiteral("--dark"));
    QProcess tool;
    tool.start(QStringLiteral(QUILLERY_SNAPSHOT), arguments);
    // False as well when the tool could not be started, so a wrong path fails here and not at the
    // exit code.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);

    const QImage picture(out);
    QVERIFY(!picture.isNull());
    // The scale multiplies the pixels: 2 gives 1040 by 1920.
    QCOMPARE(picture.size(), QSize(520, 960) * scale.toInt());
    const double lightness = meanLightness(picture);
    // The gap between 100 and 180 keeps a picture in the wrong theme, or one of middling grey,
    // from passing.
    QVERIFY2(dark ? lightness < 100 : lightness > 180, qPrintable(QString::number(lightness)));
}

void SnapshotPreviewTest::badArgumentsFailWithOneLine_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // Inter does have this axis, so only the missing value can be the reason for the error.
    QTest::newRow("axis without a value") << TestFonts::interVariable() << QStringList{"--axis", "wght"}
                                          << "quillery-snapshot: --axis wants TAG=VALUE";
    QTest::newRow("axis the font does not have") << TestFonts::dejaVuSans() << QStringList{"--axis", "wght=900"}
                                                 << "quillery-snapshot: the font has no axis wght";
    QTest::newRow("size that is not a number") << TestFonts::dejaVuSans() << QStringList{"--size", "big"}
                                               << "quillery-snapshot: --size wants a positive number";
}

void SnapshotPreviewTest::badArgumentsFailWithOneLine()
{
    QFETCH(QString, font);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("out.png"));
    QProcess tool;
    tool.start(QStringLiteral(QUILLERY_SNAPSHOT), QStringList{QStringLiteral("preview"), font, out} + options);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 2);
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    // Other lines on the error output are allowed; the whole of it is printed if the message is
    // not there.
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!QFile::exists(out)); // no picture that would pass for the one asked for
}

QTEST_GUILESS_MAIN(SnapshotPreviewTest)
#include "snapshotpreviewtest.moc"
