// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/comparisonview.h"

#include "testappstate.h"
#include "testfonts.h"

#include "ui/compare/comparisonstrip.h"
#include "ui/compare/comparisonstriplist.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/featuressection.h"
#include "ui/preview/sampletextview.h"
#include "ui/preview/waterfallview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

// Drives a ComparisonView by mouse, keyboard, drag events and direct calls, and checks both its
// widgets and the comparison list held in the application state. Before each test, init builds a
// fresh state and copies three fonts into it. A test then calls open, which adds the named fonts
// to the comparison, shows the view and returns it once no strip is loading. The view is built on
// the state owned by m_state, so it lives as a local of the test and is gone before cleanup resets
// that state.
QStringList tagsOf(const QList<AxisSlider*>& sliders)
{
    QStringList tags;
    for (const AxisSlider* slider : sliders)
        tags.append(slider->axis().tag);
    return tags;
}

} // namespace

class ComparisonViewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Standard paths must point at Qt's test locations before anything asks for one, or the
        // tests would read and write the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        // A failed check in initTestCase stops the whole run, so a machine lacking this font gives
        // one failure here and not one per test.
        QVERIFY(TestFonts::available(TestFonts::interVariable()));
    }

    // Qt Test runs this before every test function, and again for every data row, so no row sees
    // the comparison list of another.
    void init()
    {
        m_state = std::make_unique<TestAppState>();
        m_inter = m_state->copyFont(TestFonts::interVariable(), QStringLiteral("Inter.ttf"));
        m_roman = m_state->copyFont(QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"),
                                    QStringLiteral("InterRoman.ttf"));
        m_dejaVu = m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("DejaVuSans.ttf"));
        // The roman font comes from a fixed system path, while the other two are located through
        // TestFonts. When init fails, Qt Test does not run the test function.
        QVERIFY(!m_roman.isEmpty());
    }

    void cleanup() { m_state.reset(); }

    void sharedAxesAreThoseEveryFontHas_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QStringList>("ownOfFirst");
        // Inter has the axes wght and slnt, and the roman font shares only wght. So wght moves to
        // the shared sliders and slnt stays with the first strip.
        QTest::newRow("two variable fonts share the weight") << QStringList{"Inter.ttf", "InterRoman.ttf"}
                                                             << QStringList{"wght"} << QStringList{"slnt"};
        // A font without axes empties the common set, so both Inter axes fall back to its own
        // strip.
        QTest::newRow("a static font shares nothing") << QStringList{"Inter.ttf", "DejaVuSans.ttf"} << QStringList{}
                                                      << QStringList{"wght", "slnt"};
        QTest::newRow("one font alone shares all") << QStringList{"Inter.ttf"} << QStringList{"wght", "slnt"}
                                                   << QStringList{};
    }

    void sharedAxesAreThoseEveryFontHas()
    {
        QFETCH(QStringList, fonts);
        QFETCH(QStringList, shared);
        QFETCH(QStringList, ownOfFirst);
        const auto view = open(fonts);
        // open returns null when loading timed out. The check has to come before any use of the
        // pointer, and it leaves the test at once.
        QVERIFY(view);
        QCOMPARE(view->strips().size(), fonts.size());
        // The lists are compared in order, so the sliders must also appear as wght, then slnt.
        QCOMPARE(tagsOf(view->sharedAxisSliders()), shared);
        QCOMPARE(tagsOf(view->strips().first()->ownAxisSliders()), ownOfFirst);
        for (AxisSlider* slider : view->sharedAxisSliders())
            QVERIFY(!slider->slider()->accessibleName().isEmpty());
    }

    void aSharedAxisDrawsEveryFontAtTheValue()
    {
        const auto view = open({QStringLiteral("Inter.ttf"), QStringLiteral("InterRoman.ttf")});
        QVERIFY(view);
        const QList<ComparisonStrip*> strips = view->strips();
        // The strip needs its laid-out height before the first grab. Otherwise the two pictures
        // could differ by layout and not by weight.
        QTRY_VERIFY(strips[1]->sampleView()->height() > 20);
        const QImage before = strips[1]->sampleView()->grab().toImage();
        view->setSharedAxisValue(QStringLiteral("wght"), 900);
        for (ComparisonStrip* strip : strips)
            QCOMPARE(strip->sampleView()->style().axes.value(QStringLiteral("wght")), 900.0);
        // The style values alone would not show that the axis reaches the drawing, so the pixels
        // must change too. The second strip is used to prove that the value goes beyond the first
        // font.
        QVERIFY(strips[1]->sampleView()->grab().toImage() != before);
        // Out of range stops at the end.
        view->setSharedAxisValue(QStringLiteral("wght"), 5000);
        // The request for 5000 ends at 900, the upper end of the weight axis.
        QCOMPARE(view->sharedAxisSlider(QStringLiteral("wght"))->value(), 900.0);
    }

    void stripsFollowTheStateAndTheSharedSettings()
    {
        const auto view = open({QStringLiteral("Inter.ttf"), QStringLiteral("DejaVuSans.ttf")});
        QVERIFY(view);
        // Kept as a pointer to the widget itself, because the reorder at the end checks that this
        // same object has moved.
        ComparisonStrip* inter = view->strips().first();
        m_state->state->setPreviewText(QStringLiteral("Hamburgefonstiv"));
        m_state->state->setPreviewSize(48);
        for (ComparisonStrip* strip : view->strips()) {
            QCOMPARE(strip->sampleView()->text(), QStringLiteral("Hamburgefonstiv"));
            QCOMPARE(strip->sampleView()->style().pointSize, 48.0);
            // The shared text and size must not carry one font over to the others: each strip
            // still draws the file at its own path.
            QVERIFY(strip->sampleView()->style().font == strip->path());
        }
        // The click goes through the state: the flag there is set first, then the strips swap
        // their sample for the waterfall. The visibility is polled to give the widgets time to
        // follow.
        QTest::mouseClick(view->waterfallButton(), Qt::LeftButton);
        QVERIFY(m_state->state->showsWaterfall());
        QTRY_VERIFY(inter->waterfallView()->isVisible());
        QVERIFY(!inter->sampleView()->isVisible());

        // A feature any font has is offered and reaches every strip.
        QCheckBox* zero = view->featuresSection()->switchFor(QStringLiteral("zero"));
        QVERIFY(zero);
        zero->setChecked(true);
        // Read from the waterfall because that is the view now showing. The value 1 means the
        // feature is switched on.
        QCOMPARE(inter->waterfallView()->style().features.value(QStringLiteral("zero")), 1);

        // A reorder keeps the strips (no second read) and changes their order.
        m_state->state->moveInComparison(0, 1);
        // Moving index 0 to 1 turns Inter, DejaVu into DejaVu, Inter. Comparing pointers makes a
        // newly built strip for the same font fail.
        QCOMPARE(view->strips().last(), inter);
    }

    void keyboardRemovesMovesAndOpens()
    {
        const auto view = open({QStringLiteral("Inter.ttf"), QStringLiteral("InterRoman.ttf"),
                                QStringLiteral("DejaVuSans.ttf")});
        QVERIFY(view);
        ComparisonStrip* first = view->strips().first();
        QVERIFY(!first->accessibleName().isEmpty());
        QVERIFY(first->removeButton()->accessibleName().contains(first->displayName()));
        first->setFocus();
        // Ctrl+Down moves the strip one place: Inter, Roman, DejaVu becomes Roman, Inter, DejaVu,
        // so Inter is found at index 1.
        QTest::keyClick(first, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(m_state->state->comparison().indexOf(m_inter), 1);
        // From here on this spy hides the member function open, so the view has to be opened above
        // it.
        QSignalSpy open(first, &ComparisonStrip::openRequested);
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(open.size(), 1);
        QTest::keyClick(first, Qt::Key_Delete);
        QVERIFY(!m_state->state->isInComparison(m_inter));
        // Roman and DejaVu are left. The first strip is not touched after this point, since its
        // font is out of the comparison.
        QTRY_COMPARE(view->strips().size(), 2);
        QTest::mouseClick(view->strips().first()->removeButton(), Qt::LeftButton);
        QCOMPARE(m_state->state->comparison(), QList<QString>{m_dejaVu});
    }

    void dropsReorderAndAdd()
    {
        const auto view = open({QStringLiteral("Inter.ttf"), QStringLiteral("InterRoman.ttf")});
        QVERIFY(view);
        ComparisonStripList* list = view->stripList();
        // The drop point is worked out from strip geometry, so the test waits until the layout has
        // placed the strips below one another.
        QTRY_VERIFY(list->strips().last()->geometry().bottom() > list->strips().first()->geometry().bottom());

        // The first strip dropped below the last.
        QMimeData move;
        // The strip's own format marks this as a reorder. The later drag carries plain text only
        // and is treated as an addition.
        move.setData(ComparisonStrip::dragFormat(), m_inter.toUtf8());
        move.setText(m_inter);
        // Two pixels past the last strip's bottom edge, so the drop falls after every strip.
        const QPoint below(10, list->strips().last()->geometry().bottom() + 2);
        QDropEvent moveDrop(below, Qt::MoveAction, &move, Qt::LeftButton, Qt::NoModifier);
        QSignalSpy moved(list, &ComparisonStripList::moveRequested);
        QDragEnterEvent enter(below, Qt::MoveAction, &move, Qt::LeftButton, Qt::NoModifier);
        // The events are sent straight to the list, without a real drag. The drop would arrive
        // even if the enter event were refused, so acceptance is checked by itself.
        QApplication::sendEvent(list, &enter);
        QVERIFY(enter.isAccepted());
        QApplication::sendEvent(list, &moveDrop);
        QCOMPARE(moved.size(), 1);
        // The second signal argument is the target index, counted in the finished order: the last
        // of two places is 1.
        QCOMPARE(moved.first().at(1).toInt(), 1);
        QCOMPARE(m_state->state->comparison(), (QList<QString>{m_roman, m_inter}));

        // A font path dragged in from another pane joins at the end; other text does not.
        QMimeData add;
        // Two lines of text, of which only the first is a font path. The drop lands at the very
        // top of the list, yet the font must join at the end.
        add.setText(m_dejaVu + QStringLiteral("\nnot a path\n"));
        QDragEnterEvent addEnter(QPoint(10, 2), Qt::CopyAction, &add, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &addEnter);
        QDropEvent addDrop(QPoint(10, 2), Qt::CopyAction, &add, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &addDrop);
        QCOMPARE(m_state->state->comparison(), (QList<QString>{m_roman, m_inter, m_dejaVu}));
    }

    void clearEmptiesTheComparison()
    {
        const auto view = open({QStringLiteral("Inter.ttf")});
        QVERIFY(view);
        QVERIFY(!view->clearButton()->accessibleName().isEmpty());
        QTest::mouseClick(view->clearButton(), Qt::LeftButton);
        QVERIFY(m_state->state->comparison().isEmpty());
        QTRY_COMPARE(view->strips().size(), 0);
    }

private:
    // Returns null if some strip is still loading after 30 seconds, so callers check the result
    // first. The names must be those given to copyFont in init.
    std::unique_ptr<ComparisonView> open(const QStringList& names)
    {
        QList<FontNode> nodes;
        for (const QString& name : names)
            nodes.append(m_state->node(name));
        m_state->state->addToComparison(nodes);
        auto view = std::make_unique<ComparisonView>(*m_state->state);
        QSignalSpy loaded(view.get(), &ComparisonView::loadFinished);
        view->resize(640, 900);
        view->show();
        // With no strips at all none_of is true, so an empty view counts as loaded at once.
        const auto allLoaded = [&] {
            const QList<ComparisonStrip*> strips = view->strips();
            return std::none_of(strips.cbegin(), strips.cend(), [](ComparisonStrip* s) { return s->isLoading(); });
        };
        if (!QTest::qWaitFor(allLoaded, 30000))
            return nullptr;
        return view;
    }

    std::unique_ptr<TestAppState> m_state;
    // The paths that copyFont returned. The state's comparison list holds fonts by these same
    // paths, so the tests compare against them directly.
    QString m_inter;
    QString m_roman;
    QString m_dejaVu;
};

QTEST_MAIN(ComparisonViewTest)
#include "comparisonviewtest.moc"
