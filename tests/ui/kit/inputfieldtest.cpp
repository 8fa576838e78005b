// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/inputfield.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Drives one input field through simulated clicks and keys, and checks the text, signals and
// pixels that result. Before each test a fresh field is created and shown, and it is deleted
// afterwards, so no text or focus carries over. The tests rest on one distinction: a user's typing
// or clearing is reported as an edit, while text set by code changes the field without that
// signal. Signal spies are therefore attached just before the action they measure.
class InputFieldTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clearButtonIsInvisibleAndInertWhileEmpty();
    void clearButtonAndEscapeEmptyTheTextAsAnEdit_data();
    void clearButtonAndEscapeEmptyTheTextAsAnEdit();
    void typingIsAnEditSettingIsNot();
    void placeholderAndNamesForScreenReaders();
    void aLongTextSetFromOutsideShowsItsStart();

private:
    InputField* m_field = nullptr;
};

void InputFieldTest::init()
{
    m_field = new InputField(Icons::Symbol::characterBox, QStringLiteral("Preview text…"));
    m_field->resize(300, m_field->sizeHint().height());
    m_field->show();
    // Grabs, clicks and focus need a window that is really on screen, so each test starts after
    // the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_field));
}

void InputFieldTest::cleanup()
{
    delete m_field;
    // The next init() stores a new field here, and until then the pointer must not refer to the
    // deleted one.
    m_field = nullptr;
}

void InputFieldTest::clearButtonIsInvisibleAndInertWhileEmpty()
{
    QToolButton* clear = m_field->clearButton();
    QVERIFY(clear->isVisible()); // keeps its slot
    QVERIFY(!clear->isEnabled());
    const QImage empty = clear->grab().toImage();
    // The corner pixel stands for the background. If every other pixel equals it, no glyph is
    // drawn although the button is still visible in the layout.
    const QColor background = empty.pixelColor(0, 0);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            QCOMPARE(empty.pixelColor(x, y), background);
    QSignalSpy edited(m_field, &InputField::textEdited);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(edited.count(), 0);

    m_field->setText(QStringLiteral("Hamburgefonstiv"));
    QVERIFY(clear->isEnabled());
    const QImage shown = clear->grab().toImage();
    // The images differ once there is text, which proves that the blank grab above came from the
    // empty state and not from a button that draws nothing at all.
    QVERIFY(shown != empty);
}

void InputFieldTest::clearButtonAndEscapeEmptyTheTextAsAnEdit_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("clear button") << false;
    QTest::newRow("Escape key") << true;
}

void InputFieldTest::clearButtonAndEscapeEmptyTheTextAsAnEdit()
{
    QFETCH(bool, byEscape);
    m_field->setText(QStringLiteral("Sphinx"));
    // The spies come after setText(), so the counts below cover the clearing alone.
    QSignalSpy edited(m_field, &InputField::textEdited);
    QSignalSpy cleared(m_field, &InputField::cleared);
    if (byEscape)
        QTest::keyClick(m_field->lineEdit(), Qt::Key_Escape);
    else
        QTest::mouseClick(m_field->clearButton(), Qt::LeftButton);
    QCOMPARE(m_field->text(), QString());
    QCOMPARE(edited.count(), 1);
    // The first recorded signal's first argument is the text it carried, here the empty string
    // left after clearing.
    QCOMPARE(edited.constFirst().constFirst().toString(), QString());
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!m_field->clearButton()->isEnabled());
}

void InputFieldTest::typingIsAnEditSettingIsNot()
{
    QSignalSpy edited(m_field, &InputField::textEdited);
    QSignalSpy changed(m_field, &InputField::textChanged);
    m_field->setText(QStringLiteral("set"));
    QCOMPARE(edited.count(), 0);
    QCOMPARE(changed.count(), 1);
    m_field->setText(QStringLiteral("set")); // an echo of the same text changes nothing
    QCOMPARE(changed.count(), 1);
    m_field->lineEdit()->setFocus();
    // The keys land after the existing text, giving "setab", and each key is its own edit, hence
    // two signals for two letters.
    QTest::keyClicks(m_field->lineEdit(), QStringLiteral("ab"));
    QCOMPARE(m_field->text(), QStringLiteral("setab"));
    QCOMPARE(edited.count(), 2);
}

void InputFieldTest::placeholderAndNamesForScreenReaders()
{
    QCOMPARE(m_field->placeholderText(), QStringLiteral("Preview text…"));
    QVERIFY(!m_field->lineEdit()->accessibleName().isEmpty());
    QCOMPARE(m_field->clearButton()->toolTip(), QStringLiteral("Clear"));
    QCOMPARE(m_field->clearButton()->accessibleName(), QStringLiteral("Clear"));
    // The field's focus goes to the edit, so a label's buddy or Tab reaches the text.
    m_field->setFocus();
    QTRY_VERIFY(m_field->lineEdit()->hasFocus());
}

void InputFieldTest::aLongTextSetFromOutsideShowsItsStart()
{
    const QString start = QStringLiteral("Sphinx of black quartz");
    InputField shortField(Icons::Symbol::characterBox, QString());
    // Equal sizes give both line edits the same room, so a difference in the grabs can come only
    // from the text shown.
    shortField.resize(m_field->size());
    shortField.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shortField));
    shortField.setText(start);
    // This text begins with the whole of the short one. If the view stayed scrolled to the end,
    // the left strip would show later words and the images would differ.
    m_field->setText(start + QStringLiteral(", judge my vow; the five boxing wizards jump quickly"));
    // Both fields, not focused, show the same first words.
    const QRect left(0, 0, 120, m_field->lineEdit()->height());
    QCOMPARE(m_field->lineEdit()->grab(left).toImage(), shortField.lineEdit()->grab(left).toImage());
}

QTEST_MAIN(InputFieldTest)
#include "inputfieldtest.moc"
