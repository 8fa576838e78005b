// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-registry N SIZE_MB [FONT]
//
// Makes N valid fonts of about SIZE_MB each in a temporary folder (FONT, DejaVu Sans by
// default, with one large extra table that no reader looks at), then previews each
// in turn as the preview pane does: the metadata through the preview service, then a
// sample line drawn by path with the renderer. Prints the fonts registered, the
// resident memory the run added against the registry's byte budget, and the time to
// draw the first font's line again after its bytes were let go, against reading its
// file (the least such a redraw must do).
#include "benchsupport.h"

#include "services/fontmetadata.h"
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace {

constexpr double mebibyte = 1024.0 * 1024.0;
const QString sampleText = QStringLiteral("The quick brown fox jumps over the lazy dog");

quint32 checksumOf(QByteArrayView table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (qsizetype j = 0; j < 4; ++j)
            word = (word << 8) | quint8(i + j < table.size() ? table[i + j] : 0);
        sum += word;
    }
    return sum;
}

// font with one more table, tag "zzzz" (sorted after every real tag), of padding bytes
// filled so that the whole file is about size bytes. Empty when font is not a plain
// OpenType file.
QByteArray withPadding(const QByteArray& font, qint64 size)
{
    if (font.size() < 12)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(font.constData());
    const quint16 tables = qFromBigEndian<quint16>(data + 4);
    if (font.size() < 12 + 16 * qsizetype(tables))
        return {};
    const quint16 newTables = tables + 1;
    const qsizetype directory = 12 + 16 * qsizetype(newTables);
    QByteArray out(directory, '\0');
    auto* head = reinterpret_cast<uchar*>(out.data());
    std::memcpy(head, data, 4);
    qToBigEndian<quint16>(newTables, head + 4);
    quint16 power = 1, log = 0;
    while (power * 2 <= newTables) {
        power *= 2;
        ++log;
    }
    qToBigEndian<quint16>(quint16(power * 16), head + 6);
    qToBigEndian<quint16>(log, head + 8);
    qToBigEndian<quint16>(quint16(newTables * 16 - power * 16), head + 10);

    auto append = [&out](qsizetype record, quint32 tag, QByteArrayView table, quint32 checksum) {
        while (out.size() % 4)
            out.append('\0');
        auto* r = reinterpret_cast<uchar*>(out.data()) + 12 + 16 * record;
        qToBigEndian<quint32>(tag, r);
        qToBigEndian<quint32>(checksum, r + 4);
        qToBigEndian<quint32>(quint32(out.size()), r + 8);
        qToBigEndian<quint32>(quint32(table.size()), r + 12);
        out.append(table.data(), table.size());
    };
    for (quint16 i = 0; i < tables; ++i) {
        const uchar* r = data + 12 + 16 * i;
        const quint32 offset = qFromBigEndian<quint32>(r + 8);
        const quint32 length = qFromBigEndian<quint32>(r + 12);
        if (qint64(offset) + length > font.size())
            return {};
        append(i, qFromBigEndian<quint32>(r), QByteArrayView(font.constData() + offset, length),
               qFromBigEndian<quint32>(r + 4));
    }
    const QByteArray padding(qMax<qint64>(0, size - font.size() - 16), 'p');
    append(tables, 0x7a7a7a7a, padding, checksumOf(padding));
    return out;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One sample line drawn by path, as the preview pane draws it.
void drawSample(SampleRenderer& renderer, QImage& image, const QString& path)
{
    SampleStyle style;
    style.font = path;
    style.pointSize = 36;
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.draw(painter, QPointF(0, 0), style, sampleText, image.width(), Qt::black);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool countOk = false;
    bool sizeOk = false;
    const int count = args.value(1).toInt(&countOk);
    const double sizeMb = args.value(2).toDouble(&sizeOk);
    const QString source = args.value(3, QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!countOk || !sizeOk || count < 2 || sizeMb <= 0) {
        std::fprintf(stderr, "usage: quillery-bench-registry N SIZE_MB [FONT]  (N at least 2)\n");
        return 2;
    }

    QTemporaryDir dir;
    QStringList paths;
    {
        QFile file(source);
        const QByteArray font = withPadding(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                                            qint64(sizeMb * mebibyte));
        if (font.isEmpty()) {
            std::fprintf(stderr, "not an OpenType font: %s\n", qPrintable(source));
            return 1;
        }
        for (int i = 0; i < count; ++i) {
            QFile out(dir.filePath(QStringLiteral("Large%1.ttf").arg(i)));
            if (!out.open(QIODevice::WriteOnly) || out.write(font) != font.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
                return 1;
            }
            paths.append(out.fileName());
        }
    }

    FontRegistry registry;
    QImage image(900, 80, QImage::Format_ARGB32_Premultiplied);
    const qint64 residentBefore = Bench::residentBytes();
    {
        FontPreviewService service(128, &FontMetadata::load, registry);
        SampleRenderer renderer(registry);
        for (const QString& path : paths) {
            QCoro::waitFor(service.load(QUrl::fromLocalFile(path)));
            drawSample(renderer, image, path);
        }
        const qint64 residentAfter = Bench::residentBytes();
        Bench::print("registered", qint64(registry.count()));
        Bench::print("budget_mb", double(registry.byteBudget()) / mebibyte, 0);
        Bench::print("bytes_held_mb", double(registry.loadedBytes()) / mebibyte, 1);
        Bench::print("rss_mb_added", double(residentAfter - residentBefore) / mebibyte, 1);

        // The first font again, each time after drawing others has let its bytes go.
        QList<double> redraws;
        QList<double> reads;
        qsizetype next = 1;
        for (int round = 0; round < 7; ++round) {
            for (qsizetype drawn = 0; registry.isLoaded(paths.first()) && drawn < paths.size(); ++drawn) {
                drawSample(renderer, image, paths.at(next));
                next = next % (paths.size() - 1) + 1;
            }
            if (registry.isLoaded(paths.first())) {
                std::fprintf(stderr, "the first font stays in memory: N fonts of SIZE_MB fit the budget\n");
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            drawSample(renderer, image, paths.first());
            redraws.append(milliseconds(timer));

            timer.restart();
            QFile file(paths.first());
            if (file.open(QIODevice::ReadOnly))
                file.readAll();
            reads.append(milliseconds(timer));
        }
        Bench::print("redraw_evicted_ms", Bench::median(redraws), 2);
        Bench::print("read_file_ms", Bench::median(reads), 2);
    }
    return 0;
}
