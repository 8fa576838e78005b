// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/activationbutton.h"

#include "ui/kit/colors.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The strongest ink on the left half of the face's middle row, where the ring of the
// inactive state and the discs of the others all have some: the pixel furthest from
// the background colour.
QColor inkAtLeft(const QImage& image, const QRect& face, const QColor& background)
{
    // Widget geometry is in logical pixels but pixelColor takes device pixels, so every coordinate
    // is multiplied by the image's ratio.
    const qreal ratio = image.devicePixelRatio();
    const int y = qRound((face.top() + face.height() / 2.0) * ratio);
    QColor strongest = background;
    int best = 0;
    for (int x = qRound(face.left() * ratio); x < qRound(face.center().x() * ratio); ++x) {
        const QColor c = image.pixelColor(x, y);
        // The sum of the three channel differences, from 0 for the same colour to 765 for black
        // against white. Alpha is not counted.
        const int distance = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                           + qAbs(c.blue() - background.blue());
        // Only a strictly larger distance replaces the best one. If no pixel differs, the
        // background colour itself comes back, which callers read as nothing drawn.
        if (distance > best) {
            best = distance;
            strongest = c;
        }
    }
    return strongest;
}

} // namespace

// Tests the button's look in two ways: through the static painter functions, which can draw a
// state into any row rectangle, and through the widget, which must show the same tool tip and a
// face in the same place. Clicks are checked to be reports only, with the state left to whoever
// owns the button.
class ActivationButtonTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void states_data();
    void states();
    void painterDrawsTheStateInARowRect_data();
    void painterDrawsTheStateInARowRect();
    void clickAndSpaceRunTheActionWithoutChangingTheState();
};

void ActivationButtonTest::states_data()
{
    QTest::addColumn<ActivationState>("state");
    QTest::addColumn<Icons::Symbol>("symbol");
    QTest::addColumn<QString>("toolTip");
    // Chooses the expected base colour: true for Colors::green, false for the palette's secondary
    // text. The opacity column then scales that colour's own alpha.
    QTest::addColumn<bool>("green");
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("inactive") << ActivationState::inactive << Icons::Symbol::circle << "Activate"
                              << false << 0.5;
    QTest::newRow("active") << ActivationState::active << Icons::Symbol::checkCircle
                            << "Deactivate" << true << 1.0;
    QTest::newRow("mixed") << ActivationState::mixed << Icons::Symbol::minusCircle
                           << "Activate All" << true << 0.5;
}

void ActivationButtonTest::states()
{
    QFETCH(ActivationState, state);
    QFETCH(Icons::Symbol, symbol);
    QFETCH(QString, toolTip);
    QFETCH(bool, green);
    QFETCH(qreal, opacity);

    const QPalette palette = QApplication::palette();
    QCOMPARE(ActivationButtonPainter::symbol(state), symbol);
    QCOMPARE(ActivationButtonPainter::toolTip(state), toolTip);
    const QColor color = ActivationButtonPainter::color(state, palette);
    const QColor base = green ? Colors::green() : Colors::secondaryText(palette);
    QCOMPARE(color.rgb(), base.rgb());
    // The base may be translucent already, so the opacities multiply. For mixed, green at 1.0
    // times 0.5 gives 0.5; the tolerance takes up rounding in the stored alpha.
    QVERIFY(qAbs(color.alphaF() - base.alphaF() * opacity) < 0.01);

    ActivationButton button;
    // Going through mixed first makes the next call a real change for the inactive and active
    // rows. The tool tip and name must then be updated and cannot just be left over from
    // construction.
    button.setState(ActivationState::mixed);
    button.setState(state);
    QCOMPARE(button.state(), state);
    QCOMPARE(button.toolTip(), toolTip);
    QCOMPARE(button.accessibleName(), toolTip);
}

void ActivationButtonTest::painterDrawsTheStateInARowRect_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void ActivationButtonTest::painterDrawsTheStateInARowRect()
{
    QFETCH(qreal, ratio);
    const QPalette palette = QApplication::palette();
    // The row starts at x 100 and not at 0, so a painter that ignored the rectangle's left edge
    // would miss the face and be noticed.
    const QRect row(100, 0, 22, 24);
    const QRect face = ActivationButtonPainter::faceRect(row);
    QCOMPARE(face.size(), QSize(14, 14));
    QVERIFY(row.contains(face));

    for (const ActivationState state :
         {ActivationState::inactive, ActivationState::active, ActivationState::mixed}) {
        // 140 by 24 logical pixels, enough for the row, which ends before x 122, with empty space
        // on its left to check for stray ink.
        QImage image(qRound(140 * ratio), qRound(24 * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            ActivationButtonPainter::paint(&painter, row, state, palette);
        }
        const QColor ink = inkAtLeft(image, face, Qt::white);
        QVERIFY2(ink != QColor(Qt::white), qPrintable(ActivationButtonPainter::toolTip(state)));
        // Nothing outside the row's button slot.
        QCOMPARE(image.pixelColor(qRound(50 * ratio), qRound(12 * ratio)), QColor(Qt::white));
        // Only this state is drawn at full opacity, so only here can the ink equal the pure green.
        // The other two blend with the white row.
        if (state == ActivationState::active) {
            QCOMPARE(ink, Colors::green());
            // The check is cut out of the disc: the row shows through its stroke.
            bool seesThrough = false;
            // The face is 14 wide, so this scans the columns from left + 4 to left + 9, nine
            // pixels below its top. One pixel lighter than 200 is enough to show the white row
            // through the stroke.
            for (int x = face.left() + 4; x < face.right() - 3; ++x)
                seesThrough |= image.pixelColor(qRound(x * ratio), qRound((face.top() + 9) * ratio))
                                   .lightness() > 200;
            QVERIFY(seesThrough);
        }
    }
}

void ActivationButtonTest::clickAndSpaceRunTheActionWithoutChangingTheState()
{
    ActivationButton button;
    button.setState(ActivationState::inactive);
    // No layout sizes this top-level widget, so it takes its own size hint before being shown.
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // A click only emits the signal. The state stays inactive until setState is called from
    // outside.
    QCOMPARE(button.state(), ActivationState::inactive);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    // The count runs on from the mouse click, so 2 means that Space added exactly one.
    QCOMPARE(clicked.count(), 2);

    // The face is drawn in the widget itself.
    const QImage image = button.grab().toImage();
    const QRect face = ActivationButtonPainter::faceRect(button.rect());
    const QColor window = button.palette().color(QPalette::Window);
    // Compared through rgb(), which leaves alpha out. The grabbed image carries its pixel ratio,
    // so inkAtLeft finds the face on scaled screens too.
    QVERIFY(inkAtLeft(image, face, window).rgb() != window.rgb());
}

QTEST_MAIN(ActivationButtonTest)
#include "activationbuttontest.moc"
