// SPDX-License-Identifier: GPL-3.0-or-later
#include "browserfixture.h"

#include "services/findertagservice.h"
#include "ui/kit/activationbuttonpainter.h"
#include "ui/kit/colors.h"
#include "ui/kit/licensecolors.h"
#include "ui/menus/contextmenus.h"
#include "userattributes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

namespace {

// The painted images start at x = 0, so their last column is 239 and backgroundPoint probes x =
// 239 - 24 = 215.
constexpr int rowWidth = 240;

// Paints one row without a view. The row fills the whole image, so rectangles computed from
// image.rect() match what was painted.
QImage paintRow(const FontNodeRowPainter::Row& row, const QPalette& palette)
{
    QImage image(rowWidth, FontNodeRowPainter::rowHeight(), QImage::Format_ARGB32_Premultiplied);
    // The fill stands in for the view's background, which translucent row colours need beneath
    // them.
    image.fill(Colors::controlBackground(palette));
    QPainter painter(&image);
    FontNodeRowPainter::paint(&painter, image.rect(), row, palette);
    return image;
}

// The colour of source drawn over the row's own background.
QColor over(const QColor& source, const QColor& base)
{
    // Plain alpha blending over an opaque base: black at alpha 0.1 over white gives 0 * 0.1 + 1 *
    // 0.9 = 0.9 in each channel.
    const qreal a = source.alphaF();
    return QColor::fromRgbF(source.redF() * a + base.redF() * (1 - a), source.greenF() * a + base.greenF() * (1 - a),
                            source.blueF() * a + base.blueF() * (1 - a));
}

// Compares channel by channel to absorb rounding, and ignores alpha. With the default tolerance
// 0x80 and 0x83 are near, while 0x80 and 0x84 are not.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString text(const QColor& c)
{
    // Includes the alpha, so a failure message also shows a translucent colour for what it is.
    return c.name(QColor::HexArgb);
}

// A point inside the folder icon's body, and one of the background clear of all content.
QPoint iconPoint(const QRect& row)
{
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the first one past
    // the button. The point ends up 15 pixels right of the button's last column and has to follow
    // any change in the painter's layout.
    const QRect button = FontNodeRowPainter::buttonRect(row);
    return QPoint(button.right() + 1 + 6 + 8, row.center().y() + 1);
}
QPoint backgroundPoint(const QRect& row)
{
    // Counted from the right and top edges, where a short name does not reach. A name long enough
    // to fill the row would spoil this probe.
    return QPoint(row.right() - 24, row.top() + 2);
}

} // namespace

// Checks how a row looks and where it reacts. The first tests paint single rows into images and
// probe pixels, which allows any mix of states and palettes. The later ones build their own
// BrowserFixture and send mouse and help events to a real column. Both kinds take positions from
// FontNodeRowPainter, so painting and hit testing are held to the same rectangles.
class FontNodeRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rowLook_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("activeColumn");
        QTest::addColumn<bool>("hovered");
        // Used in rowLook as an index into the array of expected colours, so the two orders must
        // agree.
        QTest::addColumn<int>("background"); // 0 none, 1 accent, 2 unemphasised, 3 hover
        QTest::addColumn<bool>("selectedTint");
        QTest::newRow("selected in the active column") << true << true << false << 1 << true;
        // Outside the active column a selected row loses the accent band, and its icon returns to
        // the normal licence colour.
        QTest::newRow("selected in another column") << true << false << false << 2 << false;
        // Selection wins over hovering: the background is 2, not 3.
        QTest::newRow("selected elsewhere and hovered") << true << false << true << 2 << false;
        QTest::newRow("hovered") << false << true << true << 3 << false;
        QTest::newRow("plain") << false << false << false << 0 << false;
    }
    void rowLook()
    {
        QFETCH(bool, selected);
        QFETCH(bool, activeColumn);
        QFETCH(bool, hovered);
        QFETCH(int, background);
        QFETCH(bool, selectedTint);
        // Each state is painted with the application's palette and then with a dark one, since the
        // expected colours are derived from the palette.
        for (const bool dark : {false, true}) {
            QPalette palette = QApplication::palette();
            if (dark) {
                palette.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
                palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
                palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
            }
            // A folder with the trial status gives the icon a licence tint to probe. The last
            // three values are selected, hovered and in the active column.
            FontNodeRowPainter::Row row{QStringLiteral("Licensed Fonts"), true, ActivationState::inactive,
                                        LicenseStatus::trial, selected, hovered, activeColumn};
            const QImage image = paintRow(row, palette);
            const QColor base = Colors::controlBackground(palette);
            // The selection and hover colours may be translucent, so they are blended with the
            // base to match the pixels in the image.
            const QColor expected[] = {base, Colors::accent(palette), over(Colors::selectedInactiveBackground(palette), base),
                                       over(Colors::hoverBackground(palette), base)};
            const QColor fill = expected[background];
            const QColor probed = image.pixelColor(backgroundPoint(image.rect()));
            QVERIFY2(near(probed, fill), qPrintable(text(probed) + " != " + text(fill)));
            // Only the accent band calls for the selected variant of the tint.
            const QColor tint = selectedTint ? LicenseColors::selectedColor(LicenseStatus::trial)
                                             : LicenseColors::color(LicenseStatus::trial);
            const QColor icon = image.pixelColor(iconPoint(image.rect()));
            // The tint is blended with the row's actual fill, not the plain base. The tolerance is
            // wider than the one for the flat background.
            QVERIFY2(near(icon, over(tint, fill), 8), qPrintable(text(icon) + " != " + text(tint)));
        }
    }

    // On the accent band the ring of an inactive row stands out as clearly as the
    // sidebar's does, in light and in dark.
    void theInactiveRingReadsOnTheSelectedRow()
    {
        for (const bool dark : {false, true}) {
            QPalette palette = QApplication::palette();
            // The highlight colours are set here, so the contrast does not depend on the desktop's
            // theme.
            palette.setColor(QPalette::Highlight, dark ? QColor(0x2f, 0x5f, 0xc8) : QColor(0x35, 0x84, 0xe4));
            palette.setColor(QPalette::HighlightedText, Qt::white);
            if (dark)
                palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
            FontNodeRowPainter::Row row{QStringLiteral("Sans"), true, ActivationState::inactive, LicenseStatus::none,
                                        true, false, true};
            const QImage image = paintRow(row, palette);
            const QColor accent = Colors::accent(palette);
            // Holds the largest lightness difference from the accent found in the button's square,
            // on a scale of 0 to 255.
            int strongest = 0;
            const QRect button = FontNodeRowPainter::buttonRect(image.rect());
            for (int x = button.left(); x <= button.right(); ++x) {
                for (int y = button.top(); y <= button.bottom(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    // The difference is absolute, so a ring lighter or darker than the band counts
                    // equally.
                    strongest = qMax(strongest, qAbs(c.lightness() - accent.lightness()));
                }
            }
            // One clearly different pixel is enough. A ring painted in the accent colour would
            // leave the value near 0.
            QVERIFY2(strongest >= 60, qPrintable(QString::number(strongest)));
        }
    }

    void theNameIsElidedInTheMiddle()
    {
        // Eighty characters do not fit into a row 240 pixels wide, so the name has to be
        // shortened.
        FontNodeRowPainter::Row row{QString(40, u'a') + QString(40, u'z'), false, ActivationState::inactive,
                                    LicenseStatus::none, false, false, false};
        const QImage image = paintRow(row, QApplication::palette());
        // Something is drawn all along the name's room, and nothing beyond it.
        const QRect name = FontNodeRowPainter::nameRect(image.rect(), false);
        // Makes sure there is room to the right of the name; otherwise the loop below would check
        // nothing.
        QVERIFY(name.right() < image.width());
        const QColor base = Colors::controlBackground(QApplication::palette());
        // Starting at right() + 2 skips one column past the name, which leaves room for smoothed
        // glyph edges.
        for (int x = name.right() + 2; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y)
                QVERIFY(near(image.pixelColor(x, y), base));
        }
    }

    void theButtonIsWhereItIsDrawnAndOnlyThere()
    {
        // This class has no init, so each test that needs a browser makes its own. It is destroyed
        // when the function returns.
        BrowserFixture b;
        QVERIFY(b.start());
        SingleColumnView* column = b.columns().first();
        // Row 2 is top.ttf, a font, so its button toggles a single file.
        const QRect row = column->visualRect(column->model()->index(2, 0));
        const QRect button = FontNodeRowPainter::buttonRect(row);
        QCOMPARE(button.size(), QSize(ActivationButtonPainter::size, ActivationButtonPainter::size));
        QVERIFY(row.contains(button));

        // A click just beside the button selects the row; one on it toggles the font.
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, QPoint(button.right() + 3, button.center().y()));
        // Three pixels past the button's edge already count as the row.
        QCOMPARE(b.pathNames(), QStringList{"top.ttf"});
        // One pixel in from the corner still counts, so the whole square reacts and not just the
        // round shape drawn in it.
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, QPoint(button.left() + 1, button.top() + 1));
        QTRY_VERIFY(b.state().activatedFonts().contains(b.f.folder(QStringLiteral("top.ttf"))));

        // A press on the button and a release elsewhere does nothing.
        QTRY_VERIFY(!b.state().isProcessing());
        // The font is active by now, so a wrongly accepted click would show as a deactivation.
        QTest::mousePress(column->viewport(), Qt::LeftButton, {}, button.center());
        // The release is still in the same row, 60 pixels right of its centre, so leaving the
        // button is enough to cancel.
        QTest::mouseRelease(column->viewport(), Qt::LeftButton, {}, row.center() + QPoint(60, 0));
        // A toggle would have started on the release itself.
        QVERIFY(!b.state().isProcessing());
        QVERIFY(b.state().activatedFonts().contains(b.f.folder(QStringLiteral("top.ttf"))));
        QCOMPARE(b.pathNames(), QStringList{"top.ttf"});
    }

    void hoverAndTips()
    {
        BrowserFixture b;
        QVERIFY(b.start());
        SingleColumnView* column = b.columns().first();
        const QRect row = column->visualRect(column->model()->index(1, 0));
        const QColor base = Colors::controlBackground(column->palette());
        // Grabs the viewport afresh on each call, so repeated tries see the latest painting.
        const auto background = [&] { return column->viewport()->grab().toImage().pixelColor(backgroundPoint(row)); };
        QVERIFY(near(background(), base));
        QTest::mouseMove(column->viewport(), b.rowPoint(column, 1));
        // The hover repaint may come later, so the colour is awaited.
        QTRY_VERIFY(near(background(), over(Colors::hoverBackground(column->palette()), base)));
        // Below the last row nothing is hovered.
        QTest::mouseMove(column->viewport(), QPoint(100, column->viewport()->height() - 4));
        QTRY_VERIFY(near(background(), base));

        // Sends the help event directly instead of waiting for the tooltip delay. An empty result
        // means that no tip is visible.
        const auto tipAt = [&](const QPoint& at) {
            QHelpEvent help(QEvent::ToolTip, at, column->viewport()->mapToGlobal(at));
            QApplication::sendEvent(column->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(FontNodeRowPainter::buttonRect(row).center()), QStringLiteral("Activate"));
        // The result is ignored because Qt hides a tooltip after a short delay; the next line
        // waits for it to go.
        tipAt(row.center());
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void aLicenceChosenInTheMenuRecoloursTheFolder()
    {
        BrowserFixture b;
        QVERIFY(b.start());
        const QString a = b.f.folder(QStringLiteral("A"));
        // The chosen status is kept in user attributes, so the test is skipped where the folder
        // cannot have them.
        if (!supportsUserAttributes(a))
            QSKIP("no user extended attributes here");
        SingleColumnView* column = b.columns().first();
        const QRect row = column->visualRect(column->model()->index(0, 0));
        const auto iconColour = [&] { return column->viewport()->grab().toImage().pixelColor(iconPoint(row)); };
        // Confirms the starting colour, so the later match must come from the menu choice.
        QVERIFY(near(iconColour(), LicenseColors::color(LicenseStatus::none), 8));

        // The menu is built for A directly and never shown, since its actions can be triggered
        // without a popup.
        auto menu = buildNodeContextMenu(b.menus, FontNode::fromPath(a, true), ActivationState::inactive, b.state(), [] {});
        // The licence entry is recognised by having a submenu. If several had one, the last would
        // be taken.
        QMenu* license = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->menu())
                license = action->menu();
        }
        QVERIFY(license);
        for (QAction* action : license->actions()) {
            // Triggering the action does what choosing it by mouse would do.
            if (action->text() == QStringLiteral("Trial"))
                action->trigger();
        }
        // The new status travels from the state through the model to the view, so the repaint is
        // awaited.
        QTRY_VERIFY(near(iconColour(), LicenseColors::color(LicenseStatus::trial), 8));
    }
};

QTEST_MAIN(FontNodeRowTest)
#include "fontnoderowtest.moc"
