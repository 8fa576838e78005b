// SPDX-License-Identifier: GPL-3.0-or-later
//
// Damaged font files must never crash, hang or leak the reader, the registry or the
// renderer: thousands of truncated and corrupted copies of real fonts go through all
// three. The mutations are fixed by a constant seed, so a failure repeats.
#include "services/fontmetadata.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"
#include "testfonts.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {

struct Table
{
    quint32 offset = 0;
    quint32 length = 0;
};

quint32 be32(const QByteArray& bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Where the tables of the original file start, so corruption can aim at their headers.
QList<Table> tablesOf(const QByteArray& font)
{
    QList<Table> tables;
    const quint32 count = be32(font, 4) >> 16;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        const Table table{be32(font, record + 8), be32(font, record + 12)};
        if (table.offset < quint32(font.size()))
            tables.append(table);
    }
    return tables;
}

class Mutator
{
public:
    Mutator(const QByteArray& original, quint32 seed) : original(original), tables(tablesOf(original)), random(seed) {}

    QByteArray next()
    {
        QByteArray bytes = original;
        switch (pick(5)) {
        case 0:   // cut anywhere, often inside the headers
            bytes.truncate(pick(2) ? pick(qMin<qsizetype>(4096, bytes.size())) : pick(bytes.size()));
            break;
        case 1:   // flip bits in the table directory and the first tables
            for (int n = 1 + pick(4); n > 0; --n)
                flip(bytes, pick(qMin<qsizetype>(4096, bytes.size())));
            break;
        case 2:   // flip bits at the start of a table, where its counts and offsets are
            for (int n = 1 + pick(4); n > 0; --n)
                flip(bytes, tableStart() + pick(64));
            break;
        case 3:   // an extreme value in a table header field
            writeExtreme(bytes, tableStart() + 2 * pick(32));
            break;
        default:   // an extreme value in the directory, then a cut
            writeExtreme(bytes, 4 + 4 * pick(3 + 4 * qMax<qsizetype>(1, tables.size())));
            if (pick(2))
                bytes.truncate(bytes.size() - pick(bytes.size() / 2));
            break;
        }
        return bytes;
    }

private:
    qsizetype pick(qsizetype bound) { return bound <= 0 ? 0 : std::uniform_int_distribution<qsizetype>(0, bound - 1)(random); }

    qsizetype tableStart() { return tables.isEmpty() ? 0 : tables[pick(tables.size())].offset; }

    void flip(QByteArray& bytes, qsizetype at)
    {
        if (at < bytes.size())
            bytes[at] = char(bytes[at] ^ (1 << pick(8)));
    }

    void writeExtreme(QByteArray& bytes, qsizetype at)
    {
        static constexpr quint32 extremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        const quint32 value = extremes[pick(8)];
        const int width = pick(2) ? 4 : 2;
        for (int i = 0; i < width && at + i < bytes.size(); ++i)
            bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
    }

    const QByteArray original;
    const QList<Table> tables;
    std::mt19937 random;
};

} // namespace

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
        Mutator mutator(source.readAll(), seed);

        QTemporaryDir dir;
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
                QFile file(target);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(mutator.next());
            }

            SampleStyle style;
            style.font = target;
            style.pointSize = 24;
            if (const std::optional<FontMetadata> metadata = FontMetadata::load(url)) {
                ++read;
                QVERIFY(metadata->glyphCount >= 0);
                QVERIFY(!metadata->styleName.isEmpty());
                for (const VariationAxis& axis : metadata->variationAxes)
                    style.axes.insert(axis.tag, (axis.minValue + axis.maxValue) * 0.5);
            }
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
        QVERIFY2(drawn > rounds / 4, qPrintable(QString::number(drawn)));
        QCOMPARE(registry.count(), 0);
    }
};

QTEST_GUILESS_MAIN(RobustnessTest)
#include "robustnesstest.moc"
