// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/rolelabel.h"

#include "ui/kit/colors.h"

#include <QApplication>
#include <QTest>

// The colour of the darkest or lightest glyph pixel, whichever differs most from the
// background.
static QColor inkOf(QWidget* widget)
{
    // The ink is found by lightness distance from the corner pixel, so no glyph may cover pixel
    // (0, 0). A widget that draws no text gives back its own background, which the callers see as
    // no contrast.
    const QImage image = widget->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    QColor ink = background;
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = qAbs(c.lightness() - background.lightness());
            if (d > best) {
                best = d;
                ink = c;
            }
        }
    return ink;
}

// Checks RoleLabel in two ways: by the pixels it draws on a host widget, and by its heights next
// to those of a plain QLabel.
class RoleLabelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rolesFadeAndFollowAPaletteSwitch();
    // A wrapping label's height for a width follows its text, font and margins, however
    // often it was asked before.
    void wrappedHeightFollowsTextFontAndMargins();
};

void RoleLabelTest::rolesFadeAndFollowAPaletteSwitch()
{
    // On a Base background, as in the preview pane, where an unset foreground role
    // would draw with Text and ignore the role.
    QWidget host;
    host.setBackgroundRole(QPalette::Base);
    host.setAutoFillBackground(true);
    auto* primary = new RoleLabel(QStringLiteral("Family"), Typography::Style::title2, RoleLabel::Role::primary, &host);
    auto* secondary = new RoleLabel(QStringLiteral("Family"), Typography::Style::title2, RoleLabel::Role::secondary, &host);
    // The labels are in no layout, so the second one is moved down to keep the two from
    // overlapping.
    secondary->move(0, 40);
    host.resize(200, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QColor strong = inkOf(primary);
    const QColor faint = inkOf(secondary);
    const int base = host.palette().color(QPalette::Base).lightness();
    // Secondary ink must be at least 41 lightness steps nearer to the base than primary. On a base
    // of 255, primary ink at 20 is 235 away, so secondary ink has to be lighter than 60.
    QVERIFY2(qAbs(strong.lightness() - base) > qAbs(faint.lightness() - base) + 40,
             qPrintable(QStringLiteral("%1 vs %2").arg(strong.name(), faint.name())));

    // Only the host gets the new palette. The labels are neither rebuilt nor told, so the switch
    // has to reach them through the parent.
    QPalette dark = host.palette();
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    host.setPalette(dark);
    QVERIFY(inkOf(secondary).lightness() > 110); // light ink on the dark base now
    QVERIFY(inkOf(primary).lightness() > 200);
}

void RoleLabelTest::wrappedHeightFollowsTextFontAndMargins()
{
    const QString shortText = QStringLiteral("One line");
    const QString longText = QStringLiteral("A description long enough to wrap onto several lines at this width");
    RoleLabel label(shortText, Typography::Style::body, RoleLabel::Role::tertiary);
    label.setWordWrap(true);
    // The reference for the expected heights. Each change of text, font or margins below is made
    // to both labels, or same() would compare different things.
    QLabel plain(shortText);
    plain.setFont(label.font());
    plain.setWordWrap(true);
    const auto same = [&](int width) { return label.heightForWidth(width) == plain.heightForWidth(width); };

    const int oneLine = label.heightForWidth(120);
    QVERIFY(same(120));
    QCOMPARE(label.heightForWidth(120), oneLine);

    label.setText(longText);
    plain.setText(longText);
    QVERIFY(label.heightForWidth(120) > oneLine);
    // 120 comes again at the end, after other widths were asked in between.
    for (int width : {60, 120, 200, 300, 400, 120})
        QVERIFY2(same(width), qPrintable(QString::number(width)));

    QFont bigger = label.font();
    // QFontInfo gives the size in use, as QFont::pixelSize() is -1 for a font set in points.
    bigger.setPixelSize(QFontInfo(bigger).pixelSize() * 2);
    const int before = label.heightForWidth(200);
    label.setFont(bigger);
    plain.setFont(bigger);
    QVERIFY(label.heightForWidth(200) > before);
    QVERIFY(same(200));

    label.setContentsMargins(0, 10, 0, 10);
    plain.setContentsMargins(0, 10, 0, 10);
    QVERIFY(same(200));
    label.setText(shortText);
    plain.setText(shortText);
    QVERIFY(same(200));
    QVERIFY(same(120));
}

QTEST_MAIN(RoleLabelTest)
#include "rolelabeltest.moc"
