// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-preview FONTFILE: the font preview pane of a variable font at 96 pt
// with a 40-character text. Times one axis-slider step to the repainted pane
// (slider_frame_ms, the median over 100 values across the first axis), the same lines
// drawn by the renderer alone into an image of the pane's size (render_only_ms), their
// ratio, and the opening of a pane for a file not yet cached to its first loaded paint
// (open_ms).
#include "benchsupport.h"

#include "model/fileurl.h"
#include "model/fontnode.h"
#include "persistence/persistenceservice.h"
#include "services/fontactivationservice.h"
#include "services/fontregistry.h"
#include "services/samplerenderer.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/fontpreviewview.h"
#include "ui/preview/sampletextview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString sampleText = QStringLiteral("Sphinx of black quartz, judge my vow now");
constexpr QSize paneSize(900, 1200);
constexpr int frames = 100;
constexpr int opens = 15;

// Counts paint events of one widget, so the benchmark can tell that a frame painted.
class PaintCounter final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::unique_ptr<FontPreviewView> openPane(AppState& state, const QString& path)
{
    auto view = std::make_unique<FontPreviewView>(state, FontNode::fromPath(path, false));
    view->resize(paneSize);
    QSignalSpy finished(view.get(), &FontPreviewView::loadFinished);
    view->show();
    if (finished.isEmpty() && !finished.wait(10000))
        return nullptr;
    settle();
    view->repaint();
    return view;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillery-bench-preview FONTFILE\n");
        return 2;
    }
    QTemporaryDir temp;
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(temp.filePath(QStringLiteral("cache"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString font = FileUrl::normalized(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());

    auto settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    auto persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
    const std::unique_ptr<AppState> owned = Application::makeState(
        std::make_shared<FontActivationService>(temp.filePath(QStringLiteral("data/fonts"))), persistence);
    AppState& state = *owned;
    state.setPreviewText(sampleText);
    state.setPreviewSize(96);

    // Opening: a fresh copy each time, so neither the metadata cache nor the registry
    // knows it. The first opening warms up what every process pays once.
    QList<double> openSamples;
    for (int i = 0; i <= opens; ++i) {
        const QString copy = temp.filePath(QStringLiteral("open-%1.ttf").arg(i));
        if (!QFile::copy(font, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", argv[1]);
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const auto pane = openPane(state, copy);
        const double ms = elapsedMs(timer);
        if (!pane || !pane->canDrawSample()) {
            std::fprintf(stderr, "the pane cannot draw %s\n", argv[1]);
            return 1;
        }
        if (i > 0)
            openSamples.append(ms);
    }

    const auto view = openPane(state, font);
    if (!view || view->axisSliders().isEmpty()) {
        std::fprintf(stderr, "%s is not a variable font the pane can draw\n", argv[1]);
        return 1;
    }
    AxisSlider* axis = view->axisSliders().constFirst();
    PaintCounter counter;
    view->sampleView()->installEventFilter(&counter);

    QList<double> frameSamples;
    QList<int> positions;
    for (int i = 0; i < frames; ++i)
        positions.append(int(std::lround(double(i) * AxisSlider::steps / (frames - 1))));
    for (const int position : positions) {
        QElapsedTimer timer;
        timer.start();
        axis->slider()->setValue(position);
        settle();
        frameSamples.append(elapsedMs(timer));
    }
    if (counter.paints < frames)
        std::fprintf(stderr, "only %d of %d frames painted the sample\n", counter.paints, frames);

    // The same lines drawn by a renderer of its own, so its caches start as cold.
    SampleRenderer renderer(state.fontRegistry());
    const qreal ratio = view->devicePixelRatioF();
    const int sampleWidth = view->sampleView()->width();
    QList<double> renderSamples;
    for (const int position : positions) {
        const VariationAxis& a = axis->axis();
        const double value = a.minValue + (a.maxValue - a.minValue) * position / AxisSlider::steps;
        QElapsedTimer timer;
        timer.start();
        QImage image(paneSize * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        SampleStyle style = view->sampleStyle(96);
        style.axes.insert(a.tag, value);
        qreal y = renderer.draw(painter, QPointF(20, 20), style, sampleText, sampleWidth, Qt::black);
        style.pointSize = 20;
        for (const QString& line : FontPreviewView::characterSetLines())
            y += renderer.draw(painter, QPointF(20, 40 + y), style, line, sampleWidth, Qt::black);
        painter.end();
        renderSamples.append(elapsedMs(timer));
    }

    const double frame = Bench::median(frameSamples);
    const double render = Bench::median(renderSamples);
    Bench::print("slider_frame_ms", frame, 3);
    Bench::print("render_only_ms", render, 3);
    Bench::print("ratio", render > 0 ? frame / render : 0, 2);
    Bench::print("open_ms", Bench::median(openSamples), 2);
    return 0;
}
