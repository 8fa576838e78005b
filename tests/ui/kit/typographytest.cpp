// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/typography.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

using Typography::Style;

class TypographyTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QApplication::setFont(m_original); }

    // The desktop font sets the scale: 13 px body text at the usual 10 pt, the same
    // proportions above it, never smaller below it.
    void theDesktopFontSizesEveryStyle_data()
    {
        QTest::addColumn<QFont>("desktop");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("caption");
        QTest::addColumn<int>("title2");
        QFont points(QStringLiteral("Sans Serif"));
        points.setPointSizeF(10);
        QTest::newRow("10 pt") << points << 13 << 10 << 17;
        points.setPointSizeF(15);
        QTest::newRow("15 pt") << points << 20 << 15 << 26;
        points.setPointSizeF(12);
        QTest::newRow("12 pt") << points << 16 << 12 << 20;
        points.setPointSizeF(8);
        QTest::newRow("8 pt stays as at 10") << points << 13 << 10 << 17;
        QFont pixels(QStringLiteral("Sans Serif"));
        pixels.setPixelSize(20); // 15 pt at 96 dpi
        QTest::newRow("20 px") << pixels << 20 << 15 << 26;
    }
    void theDesktopFontSizesEveryStyle()
    {
        QFETCH(QFont, desktop);
        QFETCH(int, body);
        QFETCH(int, caption);
        QFETCH(int, title2);
        QApplication::setFont(desktop);
        QCOMPARE(Typography::font(Style::body).pixelSize(), body);
        QCOMPARE(Typography::font(Style::caption).pixelSize(), caption);
        QCOMPARE(Typography::font(Style::title2).pixelSize(), title2);
        // Explicit sizes scale alike, and the desktop's family is kept.
        QCOMPARE(Typography::ofSize(13, QFont::Medium).pixelSize(), body);
        QCOMPARE(Typography::font(Style::body).family(), desktop.family());
    }

    // What the user sees: body text taller at a larger desktop font.
    void largerDesktopFontMeansTallerText()
    {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(10);
        QApplication::setFont(font);
        const int usual = QFontMetrics(Typography::font(Style::body)).height();
        font.setPointSizeF(16);
        QApplication::setFont(font);
        QVERIFY(QFontMetrics(Typography::font(Style::body)).height() > usual * 3 / 2 - 2);
    }

private:
    QFont m_original = QApplication::font();
};

QTEST_MAIN(TypographyTest)
#include "typographytest.moc"
