// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/emptystatepanel.h"

#include "ui/kit/rolelabel.h"

#include <QFontMetrics>
#include <QTest>
#include <QVBoxLayout>

// Shows an EmptyStatePanel in panes of different widths and counts the lines its description takes
// up. The panel is placed either by a centring layout or by its own fitInto, since the two give
// the label its width in different ways. The line count is worked out from the label's final
// height, so it can only be read after the pane is shown and laid out.
class EmptyStatePanelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void descriptionBreaksOnlyWhereItMust_data();
    void descriptionBreaksOnlyWhereItMust();
};

void EmptyStatePanelTest::descriptionBreaksOnlyWhereItMust_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<bool>("placedByLayout");
    QTest::addColumn<int>("minLines");
    QTest::addColumn<int>("maxLines");
    const QString shortLine = QStringLiteral("Try a different search term.");
    // The break is part of the text. In a pane 900 wide both halves fit, so exactly two lines show
    // that it is kept and no other is added.
    const QString twoLines = QStringLiteral("Browse your sources and right-click fonts\nor folders to add them to this collection.");
    QTest::newRow("a short line stays whole in a wide pane") << shortLine << 640 << true << 1 << 1;
    QTest::newRow("a short line stays whole when fitted") << shortLine << 640 << false << 1 << 1;
    QTest::newRow("the written break is kept") << twoLines << 900 << true << 2 << 2;
    // How the text splits at 90 pixels depends on the font in use, so a range of 2 to 4 lines is
    // accepted.
    QTest::newRow("a narrow pane wraps") << shortLine << 90 << false << 2 << 4;
}

void EmptyStatePanelTest::descriptionBreaksOnlyWhereItMust()
{
    QFETCH(QString, description);
    QFETCH(int, paneWidth);
    QFETCH(bool, placedByLayout);
    QFETCH(int, minLines);
    QFETCH(int, maxLines);
    QWidget pane;
    pane.resize(paneWidth, 400);
    auto* panel = new EmptyStatePanel({Icons::Symbol::magnifier, 36, EmptyStatePanel::Tone::tertiary, 1.0,
                                       Typography::Style::title3},
                                      QStringLiteral("No matching folders"), description);
    if (placedByLayout) {
        // As the search and collection panes centre it.
        auto* layout = new QVBoxLayout(&pane);
        layout->addStretch(1);
        layout->addWidget(panel, 0, Qt::AlignCenter);
        layout->addStretch(1);
    } else {
        // Parented before the pane is shown, so the panel appears along with it. In both branches
        // the pane ends up owning the panel and deletes it.
        panel->setParent(&pane);
    }
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // Without a layout nothing sizes the panel, so it is fitted to the pane by hand once the
    // window is up.
    if (!placedByLayout)
        panel->fitInto(pane.rect());
    const QList<RoleLabel*> labels = panel->findChildren<RoleLabel*>();
    RoleLabel* label = nullptr;
    // The panel has other labels, such as the title, so the description is found by its exact
    // text.
    for (RoleLabel* candidate : labels) {
        if (candidate->text() == description)
            label = candidate;
    }
    QVERIFY(label);
    const int lineHeight = QFontMetrics(label->font()).lineSpacing();
    // Half a line is added so that the division rounds to the nearest count. With a spacing of 20,
    // a height of 38 gives 48 / 20 = 2, where plain division would give 1.
    const auto lineCount = [&] { return (label->height() + lineHeight / 2) / lineHeight; };
    // The height is read again on every try, because the layout may settle only after a few turns
    // of the event loop.
    QTRY_VERIFY2(lineCount() >= minLines && lineCount() <= maxLines, qPrintable(QString::number(lineCount())));
}

QTEST_MAIN(EmptyStatePanelTest)
#include "emptystatepaneltest.moc"
