// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/glyphmapmodel.h"

#include "testfonts.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QTest>

// Fills one GlyphMapModel from a real font and checks the order of its rows, their texts, the
// block coverage and the search. initTestCase loads the face and hands its mapping and glyph count
// to the model; the tests after it only read that model, so they can share it and run in any
// order. Most go from a row number, often one that find() returned, to the roles of that row.
class GlyphMapModelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_face = HarfBuzzFace::open(TestFonts::dejaVuSans());
        QVERIFY(m_face);
        // Attached before setGlyphs(), so the change from an empty model to a full one is watched
        // too. The parent keeps the tester alive for all the tests.
        new QAbstractItemModelTester(&m_model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
        m_model.setGlyphs(m_face->glyphMapping(), m_face->glyphCount());
    }

    void mappedGlyphsComeFirstByCodePointThenTheRest()
    {
        const int mapped = m_model.mappedCount();
        QVERIFY(mapped > 3000);
        QVERIFY(m_model.rowCount() > mapped);   // ligatures and alternates
        uint last = 0;
        for (int row = 0; row < mapped; ++row) {
            const uint codePoint = m_model.index(row).data(GlyphMapModel::CodePointRole).toUInt();
            // Strictly greater, so no code point has two rows. The first row has nothing before it
            // and may hold any code point, even 0.
            QVERIFY(row == 0 || codePoint > last);
            last = codePoint;
        }
        // Rows count from 0, so the row numbered mapped is the first one after the mapped glyphs.
        // It exists because rowCount() was found to be larger.
        const QModelIndex unmapped = m_model.index(mapped);
        QVERIFY(!unmapped.data(GlyphMapModel::CodePointRole).isValid());
        QVERIFY(unmapped.data(Qt::DisplayRole).toString().isEmpty());
        QVERIFY(unmapped.data(Qt::ToolTipRole).toString().contains(QStringLiteral("no code point")));
        // Every glyph is listed once at least.
        QSet<quint32> glyphs;
        for (int row = 0; row < m_model.rowCount(); ++row)
            glyphs.insert(m_model.index(row).data(GlyphMapModel::GlyphRole).toUInt());
        // Several code points may share a glyph, so there can be more rows than glyphs; the set
        // drops the repeats before the count.
        QCOMPARE(glyphs.size(), qsizetype(m_face->glyphCount()));
    }

    void blocksTellTheirCoverage()
    {
        const auto& blocks = m_model.blocks();
        const auto cyrillic = std::find_if(blocks.cbegin(), blocks.cend(),
                                           [](const GlyphMapModel::Block& b) { return b.name == QLatin1String("Cyrillic"); });
        QVERIFY(cyrillic != blocks.cend());
        QCOMPARE(cyrillic->assigned, 256);
        QVERIFY(cyrillic->covered > 200 && cyrillic->covered <= 256);
        QCOMPARE(GlyphMapModel::coverageText(*cyrillic),
                 QStringLiteral("Cyrillic %1 of 256").arg(cyrillic->covered));
        // firstRow is a row of the model, not a code point: the row it names holds U+0400, where
        // the block starts.
        QCOMPARE(m_model.index(cyrillic->firstRow).data(GlyphMapModel::CodePointRole).toUInt(), 0x400u);
        // Blocks the font does not cover are left out of the list, not shown with a count of 0.
        QVERIFY(std::none_of(blocks.cbegin(), blocks.cend(), [](const GlyphMapModel::Block& b) {
            return b.name.startsWith(QLatin1String("CJK Unified"));
        }));
    }

    void hoverTextNamesTheCharacter()
    {
        const int row = m_model.find(QStringLiteral("U+0416"));
        QCOMPARE(m_model.index(row).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("U+0416 CYRILLIC CAPITAL LETTER ZHE"));
        QCOMPARE(m_model.index(row).data(Qt::DisplayRole).toString(), QStringLiteral("\u0416"));
    }

    void findsByCodePointCharacterOrName_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("codePoint");   // -1: nothing found
        QTest::newRow("code point") << "U+0416" << 0x416;
        QTest::newRow("code point in lower case") << "u+0416" << 0x416;
        QTest::newRow("the character itself") << "\u0416" << 0x416;
        // Both the capital, U+0416, and the small letter, U+0436, have this word; the search from
        // the top meets the lower code point first.
        QTest::newRow("a word of the name") << "zhe" << 0x416;
        QTest::newRow("words in any case") << "Small Zhe" << 0x436;
        // Taken as a word of a name, "a" would already stop at U+0041, LATIN CAPITAL LETTER A.
        QTest::newRow("a letter finds itself, not names") << "a" << 0x61;
        QTest::newRow("a code point the font lacks") << "U+4E00" << -1;
        QTest::newRow("no such name") << "qwertyuiop" << -1;
        QTest::newRow("spaces only") << "   " << -1;
    }

    void findsByCodePointCharacterOrName()
    {
        QFETCH(QString, query);
        QFETCH(int, codePoint);
        const int row = m_model.find(query);
        if (codePoint < 0) {
            QCOMPARE(row, -1);
            return;
        }
        QVERIFY(row >= 0);
        QCOMPARE(m_model.index(row).data(GlyphMapModel::CodePointRole).toUInt(), uint(codePoint));
    }

    void findGoesOnFromARowAndWrapsRound()
    {
        const int first = m_model.find(QStringLiteral("zhe"));
        // The row given as the start is searched too, so without the + 1 the same row would come
        // back.
        const int second = m_model.find(QStringLiteral("zhe"), first + 1);
        QVERIFY(second > first);
        QCOMPARE(m_model.index(second).data(GlyphMapModel::CodePointRole).toUInt(), 0x436u);
        // The start is the last mapped row, far below U+0416, so the hit can only be reached by
        // going on from the top.
        QCOMPARE(m_model.find(QStringLiteral("U+0416"), m_model.mappedCount() - 1), first);
    }

private:
    std::shared_ptr<const HarfBuzzFace> m_face;
    GlyphMapModel m_model;
};

QTEST_GUILESS_MAIN(GlyphMapModelTest)
#include "glyphmapmodeltest.moc"
