// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfixture.h"

#include "ui/kit/inputfield.h"
#include "ui/window/processingoverlay.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTest>

#include <limits>

// Checks the overlay that covers the window while a batch of activations runs: its percentage
// text, its geometry and dimming, the clicks it blocks, its fades and its bar. The tests share the
// Busy fixture, which can hold a batch so that the overlay stays up while it is examined. They
// wait for the start-up batch's overlay to go, or hold the next batch, then toggle the folder,
// look, release and wait for the end. The state stops processing before the overlay is hidden, so
// the two are waited for separately.
class ProcessingOverlayTest : public QObject
{
    Q_OBJECT

    // A window over a source of twenty fonts whose activation waits until released.
    struct Busy : WindowFixture
    {
        FontNode folderNode;

        // The files exist before their folder is added as a source, and the node is looked up only
        // once the scan is idle, when the folder is known.
        Busy()
        {
            for (int i = 0; i < 20; ++i)
                touch(QStringLiteral("Family/Font-%1.ttf").arg(i));
            openWindow();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QVERIFY(addSourceAndWait(fontsRoot()));
            QVERIFY(waitUntilIdle());
            folderNode = node(QStringLiteral("Family"), true);
        }
        ProcessingOverlay* overlay() const { return window->processingOverlay(); }
        // Gives -1 when the overlay has no opacity effect, a value no real opacity between 0 and 1
        // can equal.
        qreal opacity() const
        {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(overlay()->graphicsEffect());
            return effect ? effect->opacity() : -1;
        }
        // In window coordinates, because the clicks are sent to the window and not to the field.
        QPoint searchFieldCentre() const
        {
            QLineEdit* field = window->searchField()->lineEdit();
            return field->mapTo(window.get(), field->rect().center());
        }
    };

private Q_SLOTS:
    void percentText_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet") << 0.0 << QStringLiteral("0%");
        QTest::newRow("half") << 0.5 << QStringLiteral("50%");
        // In doubles 0.29 times 100 comes out just under 29, so cutting off the decimals alone
        // would show 28%.
        QTest::newRow("29 of 100 is not 28%") << 29.0 / 100.0 << QStringLiteral("29%");
        QTest::newRow("57 of 100") << 0.57 << QStringLiteral("57%");
        QTest::newRow("8 of 24") << 8.0 / 24.0 << QStringLiteral("33%");
        // 99.9 would round up to 100, but 100% is kept for a finished batch.
        QTest::newRow("almost done is 99%") << 0.999 << QStringLiteral("99%");
        // This is only 0.000001 of a percent short of 100, so a correction for the 29% case must
        // be smaller than that.
        QTest::newRow("closer still is 99%") << 0.99999999 << QStringLiteral("99%");
        QTest::newRow("done") << 1.0 << QStringLiteral("100%");
        QTest::newRow("past done") << 1.5 << QStringLiteral("100%");
        QTest::newRow("negative") << -0.2 << QStringLiteral("0%");
        // Comparisons with a NaN are false, so a check for below 0 or above 1 does not catch it.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("0%");
    }

    void percentText()
    {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QCOMPARE(ProcessingOverlay::percentText(progress), text);
    }

    // Clicks go to the window handle, so Qt itself picks the widget under the pointer. Sent
    // straight to the line edit, they would bypass the overlay and prove nothing.
    void aBatchCoversTheWindowAndBlocksClicks()
    {
        Busy f;
        ProcessingOverlay* overlay = f.overlay();
        // The start-up restore was a batch of its own.
        QTRY_VERIFY(overlay->isHidden());
        // Without the overlay a click reaches the search field.
        QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, f.searchFieldCentre());
        QVERIFY(f.window->searchField()->lineEdit()->hasFocus());
        // The field must lose the focus here, or the check after the blocked click would see the
        // focus left from the first one.
        f.window->splitter()->setFocus();

        f.activation->hold();
        f.state->toggleActivation(f.folderNode);
        QVERIFY(f.state->isProcessing());
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), f.window->rect());
        QCOMPARE(overlay->cardGeometry().width(), ProcessingOverlay::cardWidth);
        QCOMPARE(overlay->cardGeometry().center(), overlay->rect().center());
        QCOMPARE(overlay->findChild<QLabel*>()->text(), f.state->processingMessage());
        // Waits for the fade to end, as the dimming measured below is weaker while it runs.
        QTRY_COMPARE(f.opacity(), 1.0);

        // The click lands on the overlay, not on the field beneath it.
        QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, f.searchFieldCentre());
        QVERIFY(!f.window->searchField()->lineEdit()->hasFocus());

        // The window is dimmed around the card.
        const QImage covered = f.window->grab().toImage();
        // Four pixels in from the bottom right corner, well away from the centred card.
        const QColor corner = covered.pixelColor(covered.width() - 4, covered.height() - 4);
        // At least 15% darker than the plain window colour: a lightness of 240 has to fall below
        // 204.
        QVERIFY2(corner.lightness() < f.window->palette().color(QPalette::Window).lightness() * 0.85,
                 qPrintable(corner.name()));

        f.activation->release();
        QTRY_VERIFY(!f.state->isProcessing());
        // Read after the batch has ended; the last label holds the percentage, the first one the
        // message.
        QCOMPARE(overlay->findChildren<QLabel*>().last()->text(), QStringLiteral("100%"));
        QTRY_VERIFY(overlay->isHidden());
        QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, f.searchFieldCentre());
        QVERIFY(f.window->searchField()->lineEdit()->hasFocus());
    }

    void itFadesInAndOut()
    {
        Busy f;
        QTRY_VERIFY(f.overlay()->isHidden());
        f.activation->hold();
        // Started before the batch, so the measured time includes the whole fade.
        QElapsedTimer clock;
        clock.start();
        f.state->toggleActivation(f.folderNode);
        QVERIFY(f.opacity() < 1.0);
        QTRY_COMPARE(f.opacity(), 1.0);
        // Allows 20 milliseconds for timers that fire slightly early.
        QVERIFY(clock.elapsed() >= ProcessingOverlay::fadeMilliseconds - 20);
        f.activation->release();
        QTRY_VERIFY(!f.state->isProcessing());
        // Still fading out: visible and still taking clicks.
        QVERIFY(f.overlay()->isVisible());
        QTRY_VERIFY(f.overlay()->isHidden());
        QCOMPARE(f.opacity(), 0.0);
    }

    void theBarFollowsTheProgress()
    {
        Busy f;
        f.activation->hold();
        f.state->toggleActivation(f.folderNode);
        auto* bar = f.overlay()->findChild<QProgressBar*>();
        QVERIFY(bar);
        // The held batch has not finished a font yet, so the bar stands at its start.
        QCOMPARE(bar->value(), 0);
        QVERIFY(!bar->accessibleName().isEmpty());
        f.activation->release();
        QTRY_VERIFY(!f.state->isProcessing());
        // The bar stays full after the batch and does not fall back to 0 while the overlay fades
        // out.
        QCOMPARE(bar->value(), bar->maximum());
    }
};

QUILLERY_WINDOW_TEST_MAIN(ProcessingOverlayTest)
#include "processingoverlaytest.moc"
