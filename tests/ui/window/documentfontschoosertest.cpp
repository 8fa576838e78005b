// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"
#include "testdocuments.h"
#include "testfonts.h"
#include "ui/window/documentfontschooser.h"

#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

// What "Activate Fonts for Document…" shows once the documents are chosen.
class DocumentFontsChooserTest : public QObject
{
    Q_OBJECT

    QString write(TestAppState& f, const QString& name, const QByteArray& bytes)
    {
        return TestDocuments::write(f.temp.path(), name, bytes);
    }

    // Polls with the event loop running, so a report that opens later is still seen. After 30
    // seconds without one it returns null, which the caller has to check before using the box.
    QMessageBox* report(QWidget& window)
    {
        QMessageBox* box = nullptr;
        QTest::qWaitFor([&] {
            box = window.findChild<QMessageBox*>(QStringLiteral("documentFontsReport"));
            return box != nullptr;
        }, 30000);
        return box;
    }

private Q_SLOTS:
    void aReportForEachDocument_data()
    {
        QTest::addColumn<QByteArray>("second");      // the second document's bytes
        QTest::addColumn<QString>("secondLine");     // %1 its path
        QTest::addColumn<int>("icon");
        // This row's text has no %1, so the later arg() call leaves it unchanged.
        QTest::newRow("both read") << QByteArray("<svg><text font-family=\"Nothing Here\"/></svg>")
                                   << "b.svg: 0 of 1 font found; missing: Nothing Here" << int(QMessageBox::Information);
        QTest::newRow("one unreadable") << QByteArray("<svg>") << "Not well-formed XML (line 1): %1"
                                        << int(QMessageBox::Warning);
    }
    void aReportForEachDocument()
    {
        QFETCH(QByteArray, second);
        QFETCH(QString, secondLine);
        QFETCH(int, icon);
        TestAppState f;
        // Puts the family that a.svg names into the library, so the first document finds 1 of 1 in
        // both rows.
        f.copyFont(TestFonts::dejaVuSans(), QStringLiteral("DejaVuSans.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        const QString a = write(f, QStringLiteral("a.svg"), "<svg><text font-family=\"DejaVu Sans\"/></svg>");
        const QString b = write(f, QStringLiteral("b.svg"), second);
        QWidget window;
        // The report is looked up among the children of this window, so it has to be passed as the
        // parent.
        activateFontsForDocuments(&window, *f.state, {a, b});
        QMessageBox* box = report(window);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("a.svg: 1 of 1 font found\n") + secondLine.arg(b));
        QCOMPARE(int(box->icon()), icon);
        // Only a.svg contributes a font: a missing family adds none, and an unreadable second
        // document does not undo the first.
        QCOMPARE(f.state->activatedFonts().size(), 1);
    }
};

QTEST_MAIN(DocumentFontsChooserTest)
#include "documentfontschoosertest.moc"
