// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"
#include "testdocuments.h"
#include "testfonts.h"

#include <QFile>
#include <QTest>

#include <QCoroTask>

namespace {

// Tests activating the fonts that a document names. Five installed DejaVu faces are copied into a
// source and indexed, a small document is written to the temporary folder, and activateFontsFor
// reads it, matches its font names against the indexed faces and activates the matches. The result
// carries a flag for whether the document could be read, a report text and a list of failures. The
// library must be indexed before the call, since faces outside the sources count as missing.
const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

} // namespace

// The fonts a document names, found among the faces of the sources and activated.
class AppStateDocumentsTest : public QObject
{
    Q_OBJECT

    QString write(TestAppState& f, const QString& name, const QByteArray& bytes)
    {
        return TestDocuments::write(f.temp.path(), name, bytes);
    }

    // A source of five DejaVu faces, indexed.
    void makeLibrary(TestAppState& f, QHash<QString, QString>* files)
    {
        // The map leads from bare file names to the paths of the copies, since the rows below
        // can't know the temporary folder. The installed DejaVu fonts are required: a missing one
        // is a test failure, not a skip.
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSerif.ttf",
                                 "DejaVuSerif-Italic.ttf"}) {
            const QString file = QString::fromLatin1(name);
            QVERIFY(TestFonts::available(dejaVu + file));
            files->insert(file, f.copyFont(dejaVu + file, QStringLiteral("DejaVu/") + file));
        }
        // Added after the copying, so that one indexing run covers all five files.
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
    }

private Q_SLOTS:
    void documents_data()
    {
        // The values streamed into a row must follow the order and types of these columns.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("activated"); // file names
        // Weight and slant may come from attributes or from a style. Both narrow the match to one
        // face, and they appear in the name of a missing font: 700 with italic is reported as Bold
        // Italic.
        QTest::newRow("svg: weight and slant pick the face")
            << "poster.svg"
            << QByteArray("<svg><text font-family=\"DejaVu Sans\" font-weight=\"bold\">a</text>"
                          "<text style=\"font-family: 'DejaVu Serif'; font-style: italic\">b</text>"
                          "<text font-family=\"Nowhere Grotesk\" font-weight=\"700\" font-style=\"italic\">c</text></svg>")
            << "2 of 3 fonts found; missing: Nowhere Grotesk Bold Italic"
            << QStringList{"DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf"};
        // Without weight or slant, both serif faces are activated, yet the report counts the one
        // font named. The generic serif after the comma is neither counted nor missing.
        QTest::newRow("svg: a family alone brings all its faces")
            << "logo.svg" << QByteArray("<svg><text font-family=\"DejaVu Serif, serif\">a</text></svg>")
            << "1 of 1 font found" << QStringList{"DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf"};
        // The style has to be split off the family name. Book selects the regular face,
        // DejaVuSans.ttf.
        QTest::newRow("scribus: family and style in one name")
            << "flyer.sla"
            << QByteArray("<SCRIBUSUTF8NEW Version=\"1.5.8\"><DOCUMENT><ITEXT FONT=\"DejaVu Sans Oblique\" CH=\"a\"/>"
                          "<ITEXT FONT=\"DejaVu Sans Book\" CH=\"b\"/><ITEXT FONT=\"Gone Serif Bold\" CH=\"c\"/></DOCUMENT></SCRIBUSUTF8NEW>")
            << "2 of 3 fonts found; missing: Gone Serif Bold"
            << QStringList{"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf"};
        // The subset prefix ABCDEF+ is ignored when matching, so the first name finds
        // DejaVuSans-Bold.ttf. A missing font is reported by its PostScript name as written.
        QTest::newRow("pdf: PostScript names of the fonts not embedded")
            << "report.pdf"
            << TestDocuments::pdfWith({"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans-Bold >>",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /DejaVuSerif >>",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Missing-Regular >>"})
            << "2 of 3 fonts found; missing: Missing-Regular"
            << QStringList{"DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"};
        // Naming no fonts is not an error: the document still counts as read, but it gets its own
        // text instead of 0 of 0.
        QTest::newRow("no fonts named") << "plain.svg" << QByteArray("<svg><rect/></svg>")
                                        << "The document names no fonts to activate" << QStringList{};
    }
    void documents()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, report);
        QFETCH(QStringList, activated);
        TestAppState f;
        QHash<QString, QString> files;
        makeLibrary(f, &files);
        const QString document = write(f, name, bytes);

        const DocumentActivation done = QCoro::waitFor(f.state->activateFontsFor(document));
        QVERIFY(done.read);
        QCOMPARE(done.text, report);
        QCOMPARE(done.failures, QStringList());
        // Sets are compared because the order of activation doesn't matter. A file name absent
        // from the map would give an empty path here and make the comparison fail.
        QSet<QString> expected;
        for (const QString& file : activated)
            expected.insert(files.value(file));
        QCOMPARE(f.state->activatedFonts(), expected);
        // The activation must also have been saved, not just held in memory.
        QCOMPARE(f.persistence->loadActivatedFonts(), expected);
    }

    void unreadableDocumentChangesNothing()
    {
        TestAppState f;
        QHash<QString, QString> files;
        makeLibrary(f, &files);
        // An .odt file is a zip archive, so this text fails at the first step of reading.
        const QString document = write(f, QStringLiteral("broken.odt"), "not a zip");
        const DocumentActivation done = QCoro::waitFor(f.state->activateFontsFor(document));
        QVERIFY(!done.read);
        QCOMPARE(done.text, QStringLiteral("Not an OpenDocument file (not a zip archive): ") + document);
        QVERIFY(f.state->activatedFonts().isEmpty());
        // Stronger than an empty set of activated fonts: the activation service wasn't called at
        // all.
        QCOMPARE(f.activation->calls(), QStringList());
    }

    void fontsOutsideTheSourcesAreMissing()
    {
        TestAppState f;
        QHash<QString, QString> files;
        makeLibrary(f, &files);
        // Once in the index, then no longer a source.
        f->removeSource(f->sources().value(0));
        // Waits for the work that the removal starts, so the document is matched against the
        // settled state.
        QVERIFY(f.waitUntilIdle());
        const QString document = write(f, QStringLiteral("a.svg"), "<svg><text font-family=\"DejaVu Sans\"/></svg>");
        const DocumentActivation done = QCoro::waitFor(f.state->activateFontsFor(document));
        // The copied files are still on disk and were indexed once, but matching goes by the
        // current sources, so none is found.
        QCOMPARE(done.text, QStringLiteral("0 of 1 font found; missing: DejaVu Sans"));
    }
};

QTEST_GUILESS_MAIN(AppStateDocumentsTest)
#include "appstatedocumentstest.moc"
