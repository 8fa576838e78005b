// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/namerivalnote.h"

#include "testappstate.h"
#include "testfonts.h"

#include "ui/preview/fontpreviewview.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Upper bound in milliseconds for each wait on a library health result. A wait ends as soon as its
// condition holds, so only a failing run takes this long.
constexpr int healthTimeoutMs = 20000;

} // namespace

// Shows a real preview of the inactive second copy and reads which active file of the same name
// its note reports. Qt Test runs init and cleanup around every data row, so an activation in one
// row cannot leak into the next.
class NameRivalNoteTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A skip in initTestCase skips the whole class, so init can count on the font being there.
        if (!TestFonts::available(TestFonts::dejaVuSans()))
            QSKIP("font packages not installed");
    }

    // Two copies of a font the system has installed too; the first health pass has run.
    void init()
    {
        m_state = std::make_unique<TestAppState>();
        m_first = m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("a/DejaVuSans.ttf"));
        m_second = m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("b/DejaVuSans.ttf"));
        QVERIFY(m_state->addSourceAndWait(m_state->fontsRoot()));
        // A non-empty duplicate list shows that health has already compared the two copies.
        QTRY_VERIFY_WITH_TIMEOUT(!state().libraryHealth().duplicates.isEmpty(), healthTimeoutMs);
    }

    void cleanup() { m_state.reset(); }

    void rivalOfAnInactiveFont_data()
    {
        QTest::addColumn<bool>("activateFirst");
        QTest::addColumn<QString>("rival"); // "first" for the first copy, else the installed file
        QTest::newRow("an installed font has the name") << false << "installed";
        QTest::newRow("another copy is active") << true << "first";
    }

    void rivalOfAnInactiveFont()
    {
        QFETCH(bool, activateFirst);
        QFETCH(QString, rival);
        if (activateFirst) {
            QSignalSpy health(m_state->state.get(), &AppState::libraryHealthChanged);
            state().toggleActivation(FontNode::fromPath(m_first, false));
            QVERIFY(m_state->waitUntilIdle());
            // The wait counts only signals that arrive while it runs, so the health change has to
            // come after the state went idle.
            QVERIFY(health.wait(healthTimeoutMs));
        }
        // With the first copy active, the installed file has the same name too; the row expects
        // the active copy to be reported.
        const QString expected = rival == u"first" ? m_first : TestFonts::dejaVuSans();
        FontPreviewView view(state(), FontNode::fromPath(m_second, false));
        view.resize(420, 600);
        view.show();
        NameRivalNote* note = view.nameRivalNote();
        QTRY_COMPARE(note->rival(), expected);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Another file with this name is active: %1").arg(expected));
        QCOMPARE(note->toolTip(), expected);
        // A long path gives up its middle to fit the pane.
        auto* label = note->findChildren<QLabel*>().last();
        QVERIFY(label->text().startsWith(QStringLiteral("Another file with this name is active: ")));
        // text() gives the whole sentence, while the label holds the shortened one, measured here
        // in its own font.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        QVERIFY(label->text().endsWith(QStringLiteral("DejaVuSans.ttf")));
    }

    // The warning does not stop the activation; once active, the font is told nothing.
    void activatingStillWorksAndEndsTheNote()
    {
        FontPreviewView view(state(), FontNode::fromPath(m_second, false));
        view.show();
        NameRivalNote* note = view.nameRivalNote();
        // Without a rival seen first, the empty one expected below could merely mean that nothing
        // had been looked up yet.
        QTRY_VERIFY(!note->rival().isEmpty());
        state().toggleActivation(FontNode::fromPath(m_second, false));
        QVERIFY(m_state->waitUntilIdle());
        QVERIFY(state().activatedFonts().contains(m_second));
        QTRY_VERIFY(note->rival().isEmpty());
        QVERIFY(!note->isVisible());
    }

private:
    AppState& state() const { return *m_state->state; }

    std::unique_ptr<TestAppState> m_state;
    QString m_first;
    QString m_second;
};

QTEST_MAIN(NameRivalNoteTest)
#include "namerivalnotetest.moc"
