// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sfntname.h"

#include <QTest>

// Checks how the raw bytes of font names become text and which of several name records is taken.
// Table-driven tests feed bytes to the Mac Roman decoder and to the decoder that chooses by
// platform and encoding. A last test compares the ranks given to records by platform, encoding and
// language, where a lower rank wins and -1 marks a record that cannot be used.
class SfntNameTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void macRoman_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII stays") << QByteArray("Helvetica Neue") << QStringLiteral("Helvetica Neue");
        QTest::newRow("first high byte") << QByteArray("\x80") << QStringLiteral("\u00C4");
        QTest::newRow("copyright and trademark") << QByteArray("\xA9\xAA") << QStringLiteral("\u00A9\u2122");
        QTest::newRow("curly quotes") << QByteArray("\xD2\xD3\xD4\xD5") << QStringLiteral("\u201C\u201D\u2018\u2019");
        // Older Mac Roman tables have the currency sign U+00A4 at this byte; the euro sign is
        // expected here.
        QTest::newRow("euro sign") << QByteArray("\xDB") << QStringLiteral("\u20AC");
        QTest::newRow("ligatures fi fl") << QByteArray("\xDE\xDF") << QStringLiteral("\uFB01\uFB02");
        // The logo has no standard Unicode character, so it maps to a private-use code point.
        QTest::newRow("Apple logo") << QByteArray("\xF0") << QStringLiteral("\uF8FF");
        QTest::newRow("dotless i") << QByteArray("\xF5") << QStringLiteral("\u0131");
        QTest::newRow("last byte caron") << QByteArray("\xFF") << QStringLiteral("\u02C7");
        QTest::newRow("accented name") << QByteArray("Caf\x8E Cr\x8Fme") << QStringLiteral("Caf\u00E9 Cr\u00E8me");
        QTest::newRow("no-break space") << QByteArray("\xCA") << QStringLiteral("\u00A0");
    }

    void macRoman()
    {
        QFETCH(QByteArray, bytes);
        // QTEST fetches the expected "text" column itself, so only the input is fetched above.
        QTEST(SfntName::decodeMacRoman(bytes), "text");
    }

    void decodeByPlatform_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The length is passed because the bytes contain zeros, at which the constructor would
        // otherwise stop. Units are big-endian: 00 53 is "S", 00 E9 is "é".
        QTest::newRow("Windows Unicode BMP") << 3 << 1 << QByteArray("\x00S\x00\xE9", 4) << QStringLiteral("S\u00E9");
        QTest::newRow("Windows symbol") << 3 << 0 << QByteArray("\x00X", 2) << QStringLiteral("X");
        // The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        QTest::newRow("Windows UCS-4 surrogates") << 3 << 10 << QByteArray("\xD8\x3D\xDE\x00", 4)
                                                 << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("Unicode platform") << 0 << 3 << QByteArray("\x04\x10", 2) << QStringLiteral("\u0410");
        // The literal is split because "A" is a hexadecimal digit and would otherwise join the
        // escape before it.
        QTest::newRow("odd trailing byte dropped") << 3 << 1 << QByteArray("\x00" "A\x00", 3) << QStringLiteral("A");
        QTest::newRow("Mac Roman") << 1 << 0 << QByteArray("\xA5") << QStringLiteral("\u2022");
        QTest::newRow("Mac Japanese unsupported") << 1 << 1 << QByteArray("abc") << QString();
        QTest::newRow("Windows Big5 unsupported") << 3 << 4 << QByteArray("ab") << QString();
        QTest::newRow("ISO platform unsupported") << 2 << 0 << QByteArray("ab") << QString();
    }

    void decodeByPlatform()
    {
        QFETCH(int, platform);
        QFETCH(int, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString decoded = SfntName::decode(quint16(platform), quint16(encoding), bytes);
        QCOMPARE(decoded, text);
        // An empty string compares equal to a null one, so this second check is what tells an
        // unsupported encoding, which gives null, from an empty name.
        QCOMPARE(decoded.isNull(), text.isNull());
    }

    void englishIsPreferred()
    {
        using SfntName::preference;
        const int windowsUs = preference(3, 1, 0x409);
        const int windowsUk = preference(3, 1, 0x809);
        const int unicode = preference(0, 3, 0);
        const int macEnglish = preference(1, 0, 0);
        const int windowsGerman = preference(3, 1, 0x407);
        const int macFrench = preference(1, 0, 1);
        // Without this, an unusable -1 would pass as the best rank in the comparisons below.
        // Callers looking for the lowest rank must likewise leave out negatives first.
        QVERIFY(windowsUs >= 0);
        // The low ten bits of a Windows language give the primary language: 0x409 and 0x809 both
        // hold 9, English, while 0x407 holds 7, German.
        QVERIFY(windowsUs < windowsUk);
        QVERIFY(windowsUk < unicode);
        QVERIFY(unicode < macEnglish);
        QVERIFY(macEnglish < windowsGerman);
        QVERIFY(windowsGerman < macFrench);
        QCOMPARE(preference(3, 3, 0x804), -1);
        QCOMPARE(preference(1, 1, 11), -1);
    }
};

QTEST_GUILESS_MAIN(SfntNameTest)
#include "sfntnametest.moc"
