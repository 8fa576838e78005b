// SPDX-License-Identifier: GPL-3.0-or-later
//
// Damaged font files must never crash, hang or leak the reader, the registry or the
// renderer: thousands of truncated and corrupted copies of real fonts go through all
// three. The mutations are fixed by a constant seed, so a failure repeats.
#include "services/fontmetadata.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"
#include "fontmutator.h"
#include "testfonts.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>



// Writes one damaged copy after another to the same path and takes each through loading,
// registering, layout, drawing and unregistering. The registry and renderer live for a whole row,
// so state left behind by one copy meets the different bytes of the next. A copy may be refused at
// loading or at registering; what counts is that accepted ones give sane values and that nothing
// stays registered.
class RobustnessTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedFontsAreSurvived_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("static TrueType") << TestFonts::dejaVuSans() << quint32(1);
        QTest::newRow("CFF OpenType") << TestFonts::cantarell() << quint32(2);
        QTest::newRow("variable TrueType") << TestFonts::interVariable() << quint32(3);
    }

    void damagedFontsAreSurvived()
    {
        QFETCH(QString, path);
        QFETCH(quint32, seed);
        if (!TestFonts::available(path))
            QSKIP("font package not installed");
        QFile source(path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        FontMutator mutator(source.readAll(), seed);

        QTemporaryDir dir;
        // The copy keeps the suffix of its source, so the code under test meets the same kind of
        // file name as with the intact font.
        const QString target = dir.filePath(QStringLiteral("Damaged.") + QFileInfo(path).suffix());
        const QUrl url = QUrl::fromLocalFile(target);
        FontRegistry registry;
        SampleRenderer renderer(registry);
        QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);

        constexpr int rounds = 1200;
        int read = 0;
        int drawn = 0;
        for (int round = 0; round < rounds; ++round) {
            {
                // The inner block destroys the QFile, which flushes and closes it. Without that,
                // the loader below could read a file whose last bytes are still in the buffer.
                QFile file(target);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(mutator.next());
            }

            SampleStyle style;
            style.font = target;
            style.pointSize = 24;
            // A failed load does not end the round. Registration is still tried, then with no axis
            // values set.
            if (const std::optional<FontMetadata> metadata = FontMetadata::load(url)) {
                ++read;
                QVERIFY(metadata->glyphCount >= 0);
                QVERIFY(!metadata->styleName.isEmpty());
                // Each axis is set to the middle of its range, so 100 to 900 gives 500. That makes
                // the renderer work through the damaged variation data.
                for (const VariationAxis& axis : metadata->variationAxes)
                    style.axes.insert(axis.tag, (axis.minValue + axis.maxValue) * 0.5);
            }
            // A refused copy needs no unregistering. The count of zero at the end would reveal one
            // that was left behind.
            if (!registry.registerFont(url))
                continue;
            ++drawn;
            image.fill(Qt::white);
            QPainter painter(&image);
            const SampleLayout layout = renderer.layout(style, QStringLiteral("Hamburgefonstiv 0123 fi"), 200);
            QVERIFY(layout.fontFound);
            QVERIFY(std::isfinite(layout.height) && layout.height >= 0);
            layout.draw(painter, QPointF(4, 4), Qt::black);
            style.pointSize = 12;
            renderer.draw(painter, QPointF(4, 80), style, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0, Qt::black);
            painter.end();
            renderer.codePoints(target);
            registry.unregisterFont(url);
        }
        // Most damage is survivable for the parsers: make sure the drawing code was reached.
        QVERIFY2(read > rounds / 4, qPrintable(QString::number(read)));
        // With 1200 rounds the bound is 300, so at least 301 copies must get as far as drawing.
        // Otherwise a registry that refuses everything would pass.
        QVERIFY2(drawn > rounds / 4, qPrintable(QString::number(drawn)));
        QCOMPARE(registry.count(), 0);
    }
};

QTEST_GUILESS_MAIN(RobustnessTest)
#include "robustnesstest.moc"
