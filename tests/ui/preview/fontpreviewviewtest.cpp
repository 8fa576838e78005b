// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/fontpreviewview.h"

#include "testappstate.h"
#include "testfonts.h"

#include "index/faceindex.h"
#include "platform/xattrtagstore.h"
#include "services/findertagservice.h"
#include "services/fontpreviewservice.h"
#include "services/fontregistry.h"
#include "ui/kit/inputfield.h"
#include "ui/preview/axisslider.h"
#include "ui/preview/metadatasection.h"
#include "ui/preview/featuressection.h"
#include "ui/preview/glyphmapmodel.h"
#include "ui/preview/glyphmapsection.h"
#include "ui/kit/rolelabel.h"
#include "ui/preview/sampletextview.h"
#include "ui/preview/waterfallview.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Pixels whose colour differs clearly from the top left one, the background.
int ink(QWidget* widget)
{
    // grab() renders the widget into an image right away, so a caller can change the style or text
    // and count again without waiting for a paint event. The top left pixel has to be plain
    // background, or the count means nothing.
    const QImage image = widget->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    int count = 0;
    // Only lightness is compared, on a scale of 0 to 255. A step above 60 leaves out the faintest
    // antialiased edge pixels, so the result is a measure for comparing two drawings, not an exact
    // glyph area.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
    return count;
}

// A copy of a font whose PostScript name (name ID 6) is cut to its first characters
// by shortening the name records, so that another file's name can be taken on.
QByteArray withPostScriptNameCut(QByteArray font, int characters)
{
    // Font files store numbers with the high byte first. The quint8 casts matter where char is
    // signed: a byte of 0xff would otherwise widen to -1 and set all the bits above it.
    const auto u16 = [&font](qsizetype at) {
        return quint16((quint8(font.at(at)) << 8) | quint8(font.at(at + 1)));
    };
    // Two 16 bit reads joined. The high half is cast to quint32 before the shift so that its top
    // bit does not land on the sign of an int.
    const auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | u16(at + 2); };
    // The table count is at byte 4 of the file header.
    const int tables = u16(4);
    for (int t = 0; t < tables; ++t) {
        // The header is 12 bytes and each directory entry 16, starting with a four letter tag. The
        // entry for t = 2 starts at 12 + 32 = 44, and its table's offset from the start of the
        // file is read at 44 + 8 = 52.
        const qsizetype entry = 12 + 16 * t;
        if (font.mid(entry, 4) != "name")
            continue;
        // A name table has its record count at byte 2 and its records from byte 6 on, 12 bytes
        // each. Within a record the platform is at 0, the name ID at 6 and the length in bytes at
        // 8.
        const qsizetype name = u32(entry + 8);
        const int count = u16(name + 2);
        for (int r = 0; r < count; ++r) {
            const qsizetype record = name + 6 + 12 * r;
            // A file can hold name ID 6 more than once, for different platforms, so the loop goes
            // on after a match and cuts every one. Otherwise the name read would depend on which
            // record the reader prefers.
            if (u16(record + 6) != 6)
                continue;
            // With characters = 10, "DejaVuSans-Bold" becomes "DejaVuSans": 10 bytes in a Mac
            // record, 20 in the others, which use two bytes a character. The number must not
            // exceed the length of the stored name.
            const int bytes = u16(record) == 1 ? characters : 2 * characters; // Mac: one byte each
            // Only the length field changes, high byte first. The string's bytes stay where they
            // are, so no offset in the file has to move.
            font[record + 8] = char(bytes >> 8);
            font[record + 9] = char(bytes & 0xff);
        }
    }
    return font;
}

// The empty columns between the first two runs of inked columns inside a button: the
// gap between its icon and its text.
int iconTextGap(QWidget* button)
{
    // Only the middle half of the height is scanned, and 3 pixels are left out at each side, so
    // the button's border is not taken for ink. At a height of 28, rows 7 to 20 count.
    const QImage image = button->grab().toImage();
    const int top = image.height() / 4;
    const int bottom = image.height() * 3 / 4;
    // The reference for "empty". It is the first pixel of the scanned area, so the icon must not
    // reach it.
    const QColor face = image.pixelColor(3, top);
    QList<bool> inked;
    // Entry i of the list stands for column i + 3. The shift cancels out because only a difference
    // of two entries is returned.
    for (int x = 3; x < image.width() - 3; ++x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y)
            any = qAbs(image.pixelColor(x, y).lightness() - face.lightness()) > 40;
        inked.append(any);
    }
    // With ink in entries 5 to 16 and again from 23, iconStart is 5, iconEnd 17 and textStart 23,
    // which gives a gap of 6. An icon with an empty column inside would end too early here.
    const qsizetype iconStart = inked.indexOf(true);
    const qsizetype iconEnd = inked.indexOf(false, iconStart);
    const qsizetype textStart = inked.indexOf(true, iconEnd);
    // indexOf() takes a negative start as counted from the end, so after a miss the later searches
    // may still find something. All three results are therefore checked, and -1 is returned if one
    // is missing.
    return iconStart < 0 || iconEnd < 0 || textStart < 0 ? -1 : int(textStart - iconEnd);
}

// Looks an axis up by its tag, such as "wght", because the tests know tags while setAxisValue()
// and axisValues() go by the axis id. Returns null when no slider has the tag, as on a font
// without axes.
AxisSlider* sliderFor(const FontPreviewView& view, const QString& tag)
{
    for (AxisSlider* slider : view.axisSliders())
        if (slider->axis().tag == tag)
            return slider;
    return nullptr;
}

} // namespace

// Drives a real pane on top of a TestAppState. Most tests open a font with open(), act on one
// side, a widget or the shared state, and check that the other side and the drawn pixels follow.
// Widgets are compared by their grabbed images where the drawing itself is the point, and by their
// properties elsewhere.
class FontPreviewViewTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, and init() and cleanup() around every test. For a test with a
    // _data() slot they run around every row, so each row gets a new state and new font copies.
    void initTestCase();
    void init();
    void cleanup();
    void states_data();
    void states();
    void variableFontAxesStartAtTheMiddleAndResetToDefaults();
    void aWeightOnlyFontShowsOneAxis();
    void resetButtonLinesUpWithTheLabelsAndShowsFocus();
    void weightsDrawDifferentInkInTheSampleAndTheCharacterSet();
    void characterSetLinesWrapInANarrowPane_data();
    void characterSetLinesWrapInANarrowPane();
    void sizeRowFollowsAndWritesTheSharedSize_data();
    void sizeRowFollowsAndWritesTheSharedSize();
    void previewTextIsBoundBothWaysAndClearsToAnEmptyLine();
    void aResultForAPaneThatIsGoneChangesNothing();
    void sampleDrawsThePanesFileWhenAnotherSharesItsPostScriptName();
    void activationButtonTogglesTheFont();
    void thePanesFontStaysInMemoryWhileThePaneLives();
    void sampleCopiesTheTextAsTyped();
    void darkPaletteRedrawsTheSampleInTheNewTextColour();
    void waterfallButtonShowsTheSampleAtEverySizeInEveryPane();
    void featureSwitchesReshapeTheSampleAndTheWaterfall();
    void scriptChoiceOffersTheFontsLanguages();
    void glyphMapOpensFromThePaneFindsHoversAndCopies();

private:
    // Returns a shown pane that the caller owns. With wait it returns null if loading has not
    // finished within 30 seconds, so callers check the pointer first; without wait the pane may
    // still be loading.
    std::unique_ptr<FontPreviewView> open(const QString& path, bool wait = true);
    // Replaces the state with one whose preview service reads through loader into
    // registry, keeping the store and the fake activation.
    void rebuildState(std::shared_ptr<FontRegistry> registry, FontPreviewService::MetadataLoader loader);
    // A loader that waits until m_gate is released, so a pane is surely still loading.
    FontPreviewService::MetadataLoader gatedLoader();

    // Starts with nothing to acquire, so a gated load blocks until a test or cleanup() releases
    // it. It is declared before m_state and thus destroyed after it, since the loader kept by the
    // state's service uses it.
    QSemaphore m_gate;

    // Replaced for every test. m_inter and m_dejaVu are the paths of the copies made through it,
    // which the tests also use as keys, as in activatedFonts() and isLoaded().
    std::unique_ptr<TestAppState> m_state;
    QString m_inter;
    QString m_dejaVu;
};

void FontPreviewViewTest::initTestCase()
{
    // Points the standard locations at test directories, so the user's own settings and data are
    // left alone. It has to come before init() builds the first state.
    QStandardPaths::setTestModeEnabled(true);
    // A failed check in initTestCase() keeps the other tests from running, so a missing font shows
    // up once here and not as a row of unrelated failures.
    QVERIFY(TestFonts::available(TestFonts::interVariable()));
    QVERIFY(TestFonts::available(TestFonts::dejaVuSans()));
}

void FontPreviewViewTest::init()
{
    m_state = std::make_unique<TestAppState>();
    // The file names are part of what is tested: a pane that is still loading shows "Inter.ttf" as
    // its title.
    m_inter = m_state->copyFont(TestFonts::interVariable(), QStringLiteral("Inter.ttf"));
    m_dejaVu = m_state->copyFont(TestFonts::dejaVuSans(), QStringLiteral("DejaVuSans.ttf"));
}

void FontPreviewViewTest::cleanup()
{
    // A gated request still running must end before its service goes.
    m_gate.release(1000);
    // Destroyed while the gate still has permits left, so a loader that reaches the gate at this
    // moment passes it too.
    m_state.reset();
    // Takes back what was not used, so the next test finds the gate shut. If one load took a
    // permit out of the 1000, the other 999 are acquired here; left in place, they would let its
    // gated loader run through.
    m_gate.acquire(m_gate.available());
}

// Must run before a pane is opened, because open() builds the pane on the AppState that is
// replaced here.
void FontPreviewViewTest::rebuildState(std::shared_ptr<FontRegistry> registry,
                                       FontPreviewService::MetadataLoader loader)
{
    // The service and the AppState below get the same registry, so a test that kept its pointer
    // can ask it which fonts the panes hold in memory.
    auto preview = std::make_shared<FontPreviewService>(128, std::move(loader), *registry);
    // The old state goes before the new one is built, so the two never work on the same activation
    // and persistence objects at once.
    m_state->state.reset();
    m_state->state = std::make_unique<AppState>(
        m_state->activation, m_state->persistence,
        std::make_shared<FinderTagService>(std::make_shared<XattrTagStore>()), registry, preview,
        std::make_shared<FaceIndex>(m_state->faceIndexPath()));
}

FontPreviewService::MetadataLoader FontPreviewViewTest::gatedLoader()
{
    // The lambda reaches the gate through this, so the service holding it must not outlive the
    // test object. Each load takes one permit. It runs outside the test's thread; otherwise show()
    // in open() would block on the shut gate and never return.
    return [this](const QUrl& url) {
        m_gate.acquire();
        return FontMetadata::load(url);
    };
}

std::unique_ptr<FontPreviewView> FontPreviewViewTest::open(const QString& path, bool wait)
{
    auto view = std::make_unique<FontPreviewView>(*m_state->state, FontNode::fromPath(path, false));
    view->resize(520, 900);
    // Connected before show(), since the signal may come while show() is still running. The spy
    // records it then, and the check for an empty list avoids waiting for a second signal that
    // would not come.
    QSignalSpy finished(view.get(), &FontPreviewView::loadFinished);
    view->show();
    // A file the service reads before the pane awaits it finishes inside show().
    if (wait && finished.isEmpty() && !finished.wait(30000))
        return nullptr;
    // The caller's pointer is local to its test, so the pane is gone before cleanup() destroys the
    // state it was built on.
    return view;
}

void FontPreviewViewTest::states_data()
{
    QTest::addColumn<QString>("file"); // "inter", "dejavu", "text", "empty"
    // False means the pane is looked at while it is still loading.
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("sample");
    QTest::addColumn<bool>("unable");
    QTest::addColumn<bool>("axes");
    QTest::addColumn<bool>("characterSet");

    // No metadata has arrived, so the title falls back to the file name and there are no rows.
    QTest::newRow("loading") << "inter" << false << "Inter.ttf" << "Loading font…" << 0
                             << false << false << false << false;
    QTest::newRow("static font: six rows, no axes")
        << "dejavu" << true << "DejaVu Sans" << "" << 6 << true << false << false << true;
    // The seventh row is "Type", which the static font above does not get.
    QTest::newRow("variable font: Type row and axes")
        << "inter" << true << "Inter" << "" << 7 << true << false << true << true;
    QTest::newRow("not a font: failed with the file name")
        << "text" << true << "Notes.ttf" << "Unable to read font metadata" << 0 << false << true
        << false << false;
    QTest::newRow("empty file: failed")
        << "empty" << true << "Empty.otf" << "Unable to read font metadata" << 0 << false << true
        << false << false;
}

void FontPreviewViewTest::states()
{
    QFETCH(QString, file);
    QFETCH(bool, wait);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(int, rows);
    QFETCH(bool, sample);
    QFETCH(bool, unable);
    QFETCH(bool, axes);
    QFETCH(bool, characterSet);

    // The gate is shut, so the load cannot finish before the checks below have run. cleanup()
    // opens it afterwards.
    if (!wait)
        rebuildState(std::make_shared<FontRegistry>(), gatedLoader());
    // The two broken files replace this path further down; for them the DejaVu path is only a
    // starting value.
    QString path = file == QLatin1String("inter") ? m_inter : m_dejaVu;
    if (file == QLatin1String("text")) {
        path = m_state->touch(QStringLiteral("Notes.ttf"));
        // The file object lives in this block only. Its destructor closes the file and writes out
        // what is buffered, so the text is on disk before open() reads it.
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("these are not glyphs\n");
    } else if (file == QLatin1String("empty")) {
        path = m_state->touch(QStringLiteral("Empty.otf"));
    }
    const auto view = open(path, wait);
    QVERIFY(view);
    QCOMPARE(view->isLoading(), !wait);
    QCOMPARE(view->metadataSection()->title(), title);
    QCOMPARE(view->metadataSection()->statusText(), status);
    QCOMPARE(view->metadataSection()->rows().size(), rows);
    QCOMPARE(view->sampleView()->isVisible(), sample);
    QCOMPARE(view->unableLabel()->isVisible(), unable);
    QCOMPARE(view->axesSection()->isVisible(), axes);
    QCOMPARE(view->characterSetSection()->isVisible(), characterSet);
    // In every state the button, the field and the size row are there.
    QVERIFY(view->metadataSection()->activationButton()->isVisible());
    QVERIFY(view->previewField()->isVisible());
    QVERIFY(view->sizeSlider()->isVisible());
    if (unable) {
        // 40 of space above and below "Unable to preview this font", besides the 12
        // between the size row and it.
        QLabel* label = view->unableLabel();
        QSlider* slider = view->sizeSlider();
        // Both edges are mapped to the scrolled content widget, their common ancestor, so that
        // they can be subtracted.
        const int labelTop = label->mapTo(view->widget(), QPoint(0, 0)).y();
        const int sliderBottom = slider->mapTo(view->widget(), QPoint(0, slider->height())).y();
        // 40 of space plus the 12 between the rows makes 52.
        QVERIFY2(labelTop - sliderBottom >= 52, qPrintable(QString::number(labelTop - sliderBottom)));
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height. A
        // label from 40 with a height of 20 has its bottom at 59; in a parent 100 high that gives
        // 41 for 40 free pixels, hence more than 40.
        QVERIFY(label->parentWidget()->height() - label->geometry().bottom() > 40);
    }

    if (rows == 6) {
        const auto grid = view->metadataSection()->rows();
        QStringList labels;
        for (const auto& [label, value] : grid)
            labels.append(label);
        QCOMPARE(labels, QStringList({"Family", "Style", "PostScript", "Format", "Size", "Glyphs"}));
        QCOMPARE(grid.at(2).second, QStringLiteral("DejaVuSans"));
        QCOMPARE(grid.at(3).second, QStringLiteral("TrueType Font"));
        // toInt() returns 0 for text with a group separator, such as "6,253", so grouped digits
        // fail this check.
        QVERIFY(grid.at(5).second.toInt() > 1000); // plain digits, no grouping
    }
    if (rows == 7)
        QCOMPARE(view->metadataSection()->rows().last(),
                 qMakePair(QStringLiteral("Type"), QStringLiteral("Variable Font (2 axes)")));
}

// Follows one value through its forms: the slider's label, axisValues() by axis id, the accessible
// text, and sampleStyle() by tag.
void FontPreviewViewTest::variableFontAxesStartAtTheMiddleAndResetToDefaults()
{
    const auto view = open(m_inter);
    QVERIFY(view);
    AxisSlider* weight = sliderFor(*view, QStringLiteral("wght"));
    AxisSlider* slant = sliderFor(*view, QStringLiteral("slnt"));
    QVERIFY(weight && slant);
    // The middle of 100 to 900 is 500. That differs from the default of 400, so the reset below
    // has something to change.
    QCOMPARE(weight->valueText(), QStringLiteral("500"));
    QCOMPARE(view->axisValues().value(weight->axis().id), 500.0);
    QCOMPARE(slant->valueText(), QStringLiteral("-5.0"));
    // The accessible value has to be the text beside the slider, since the slider's own integer
    // position means nothing to a listener.
    QAccessibleInterface* accessibleSlant = QAccessible::queryAccessibleInterface(slant->slider());
    QCOMPARE(accessibleSlant->text(QAccessible::Name), slant->axis().name);
    QCOMPARE(accessibleSlant->text(QAccessible::Value), QStringLiteral("-5.0"));
    QCOMPARE(view->sampleStyle(20).axes.value(QStringLiteral("wght")), 500.0);

    QTest::mouseClick(view->resetButton(), Qt::LeftButton);
    QCOMPARE(weight->valueText(), QStringLiteral("400"));
    QCOMPARE(slant->valueText(), QStringLiteral("0.0"));
    QCOMPARE(view->axisValues().value(weight->axis().id), weight->axis().defaultValue);

    // Dragging to the end reaches the maximum exactly.
    weight->slider()->setValue(weight->slider()->maximum());
    QCOMPARE(view->axisValues().value(weight->axis().id), 900.0);
    QCOMPARE(weight->valueText(), QStringLiteral("900"));

    // From the keyboard: an arrow moves a hundredth of the range, a page a tenth.
    view->setAxisValue(weight->axis().id, 500);
    weight->slider()->setFocus();
    QTest::keyClick(weight->slider(), Qt::Key_Right);
    // The range is 900 - 100 = 800, so an arrow adds 8: 500 becomes 508. Page Up then adds 80,
    // which makes 588.
    QCOMPARE(view->axisValues().value(weight->axis().id), 508.0);
    QTest::keyClick(weight->slider(), Qt::Key_PageUp);
    QCOMPARE(view->axisValues().value(weight->axis().id), 588.0);
    QCOMPARE(weight->valueText(), QStringLiteral("588"));

    // Set from outside, a value past an end stops there, as the slider does.
    view->setAxisValue(weight->axis().id, 2000);
    QCOMPARE(view->axisValues().value(weight->axis().id), 900.0);
    QCOMPARE(weight->valueText(), QStringLiteral("900"));
    view->setAxisValue(slant->axis().id, -40);
    // -40 lies below the slant axis, so its minimum is what reaches the sample. This checks the
    // lower end, and the style in place of the label.
    QCOMPARE(view->sampleStyle(20).axes.value(QStringLiteral("slnt")), slant->axis().minValue);
}

void FontPreviewViewTest::aWeightOnlyFontShowsOneAxis()
{
    // The upright Inter of the same package has the weight axis alone, 100 to 900
    // with its default at 400.
    const QString roman = m_state->copyFont(
        QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"), QStringLiteral("InterRoman.ttf"));
    // initTestCase() does not look for this file, so an empty path ends the test here, before a
    // pane is opened on it.
    QVERIFY(!roman.isEmpty());
    const auto view = open(roman);
    QVERIFY(view);
    QCOMPARE(view->metadataSection()->rows().size(), 7);
    QCOMPARE(view->metadataSection()->rows().last(),
             qMakePair(QStringLiteral("Type"), QStringLiteral("Variable Font (1 axis)")));
    QCOMPARE(view->axisSliders().size(), 1);
    AxisSlider* weight = sliderFor(*view, QStringLiteral("wght"));
    QVERIFY(weight);
    QCOMPARE(weight->valueText(), QStringLiteral("500"));
    QTest::mouseClick(view->resetButton(), Qt::LeftButton);
    QCOMPARE(weight->valueText(), QStringLiteral("400"));
    // The reset must reach the style used for drawing, not just the label.
    QCOMPARE(view->sampleStyle(20).axes.value(QStringLiteral("wght")), 400.0);
}

void FontPreviewViewTest::resetButtonLinesUpWithTheLabelsAndShowsFocus()
{
    const auto view = open(m_inter);
    QVERIFY(view);
    QPushButton* reset = view->resetButton();
    QVERIFY(reset);
    // Borderless: the text starts where the section's labels start.
    const QImage image = reset->grab().toImage();
    // Sampled at the right end, because the text is expected to begin at the very left, where a
    // corner pixel could already be ink.
    const QColor background = image.pixelColor(image.width() - 1, 0);
    // Columns are scanned from the left and both loops stop at the first inked pixel. A value of
    // -1 means no text was drawn, which the check below rejects before it looks at the distance.
    int firstInk = -1;
    for (int x = 0; x < image.width() && firstInk < 0; ++x)
        for (int y = 0; y < image.height() && firstInk < 0; ++y)
            if (qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 40)
                firstInk = x;
    const int left = reset->mapTo(view->widget(), QPoint(firstInk, 0)).x();
    const int labelLeft = view->axesSection()->mapTo(view->widget(), QPoint(0, 0)).x();
    QVERIFY2(firstInk >= 0 && left - labelLeft <= 2, qPrintable(QStringLiteral("%1 vs %2").arg(left).arg(labelLeft)));

    // A keyboard user sees where the focus is.
    reset->setFocus(Qt::TabFocusReason);
    QVERIFY(reset->hasFocus());
    // The earlier grab was made before the button got the focus, so a difference means that the
    // focus is drawn.
    QVERIFY(reset->grab().toImage() != image);
    QTest::keyClick(reset, Qt::Key_Space);
    // The axis stood at 500 after opening, so 400 can only come from the key having pressed the
    // button.
    QCOMPARE(sliderFor(*view, QStringLiteral("wght"))->valueText(), QStringLiteral("400"));

    // On a dark palette the text turns light (secondary: Text at reduced opacity).
    QPalette dark = view->palette();
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Button, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    view->setPalette(dark);
    // Without this, a light focus mark could be the lightest pixel and hide text that stayed dark.
    reset->clearFocus();
    const QImage darkImage = reset->grab().toImage();
    int lightest = 0;
    for (int y = 0; y < darkImage.height(); ++y)
        for (int x = 0; x < darkImage.width(); ++x)
            lightest = qMax(lightest, darkImage.pixelColor(x, y).lightness());
    // The dark backgrounds have a lightness of 30 and 36 and the full text colour 240. The limit
    // is well below 240 because the text is drawn at reduced opacity.
    QVERIFY2(lightest > 120, qPrintable(QString::number(lightest)));
}

void FontPreviewViewTest::weightsDrawDifferentInkInTheSampleAndTheCharacterSet()
{
    const auto view = open(m_inter);
    QVERIFY(view);
    // setAxisValue() takes the id, so the tag is resolved once here.
    const quint32 weight = sliderFor(*view, QStringLiteral("wght"))->axis().id;
    SampleTextView* letters = view->characterSetViews().at(0);

    view->setAxisValue(weight, 100);
    const int thinSample = ink(view->sampleView());
    const int thinLetters = ink(letters);
    view->setAxisValue(weight, 900);
    const int blackSample = ink(view->sampleView());
    const int blackLetters = ink(letters);
    // Checked on its own because the next comparison would also pass with a thin count of 0, that
    // is, with a sample that draws nothing at weight 100.
    QVERIFY2(thinSample > 0, "the thin sample draws nothing");
    QVERIFY2(blackSample > thinSample * 2, qPrintable(QStringLiteral("%1 vs %2").arg(blackSample).arg(thinSample)));
    QVERIFY(blackLetters > thinLetters * 2);
    QCOMPARE(view->characterSetViews().at(3)->text().size(), 26);
}

void FontPreviewViewTest::characterSetLinesWrapInANarrowPane_data()
{
    QTest::addColumn<QString>("file"); // a DejaVu file: bold, whose capitals are the widest line
    QTest::addColumn<int>("paneWidth");
    QTest::newRow("serif, as in the window at its minimum width") << QStringLiteral("DejaVuSerif-Bold.ttf") << 458;
    QTest::newRow("sans, 420 wide") << QStringLiteral("DejaVuSans-Bold.ttf") << 420;
    QTest::newRow("sans, 300 wide") << QStringLiteral("DejaVuSans-Bold.ttf") << 300;
}

void FontPreviewViewTest::characterSetLinesWrapInANarrowPane()
{
    QFETCH(QString, file);
    QFETCH(int, paneWidth);
    // The bold files are looked up in the directory of the regular DejaVu Sans and copied under
    // their own names.
    const QString bold = m_state->copyFont(
        QFileInfo(TestFonts::dejaVuSans()).dir().filePath(file), file);
    const auto view = open(bold);
    QVERIFY(view);
    // The pane is first made wide enough for the capitals to fit on one line, which gives the
    // height to compare with after the wrap.
    view->resize(1200, 900);
    SampleTextView* capitals = view->characterSetViews().at(0);
    // A resize reaches the inner widgets through the layout, which may need the event loop, so the
    // width is polled before the height is read.
    QTRY_VERIFY(capitals->width() > 1000);
    const int oneLine = capitals->height();
    QVERIFY(oneLine > 0);

    view->resize(paneWidth, 900);
    QTRY_VERIFY(capitals->width() < paneWidth);
    // Lays out each line again with the widget's own style, text and width and the same registry,
    // to find out where the last glyph should have been drawn.
    SampleRenderer renderer(m_state->state->fontRegistry());
    for (SampleTextView* line : view->characterSetViews()) {
        // The line stays inside what the pane shows...
        const QRect shown(line->mapTo(view->viewport(), QPoint(0, 0)), line->size());
        // QRect::right() is the last column inside, so it has to be less than the viewport's
        // width, not equal to it.
        QVERIFY2(shown.right() < view->viewport()->width(), qPrintable(line->text()));
        // ...and its last glyph is drawn, not left past the widget's right edge or bottom.
        const SampleLayout layout = renderer.layout(line->style(), line->text(), line->width());
        // toAlignedRect() rounds the fractional bounds outwards. The containment check must come
        // before the pixel loop, which would otherwise read outside the image.
        const QRect last = layout.glyphs.last().boundingRect().toAlignedRect();
        QVERIFY2(line->rect().contains(last), qPrintable(line->text()));
        const QImage image = line->grab().toImage();
        const QColor background = image.pixelColor(0, 0);
        int inked = 0;
        for (int y = last.top(); y <= last.bottom(); ++y)
            for (int x = last.left(); x <= last.right(); ++x)
                inked += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
        QVERIFY2(inked > 10, qPrintable(line->text()));
    }
    // The capitals take a second line, and the widget grows to hold it (line heights
    // are fractional, so two lines can be a pixel short of twice one).
    QVERIFY2(capitals->height() > oneLine * 3 / 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(capitals->height()).arg(oneLine)));
    // Wrapping happens in the layout only: the view's text keeps its 26 characters with no line
    // break put in.
    QCOMPARE(view->characterSetViews().at(3)->text().size(), 26);
}

void FontPreviewViewTest::sizeRowFollowsAndWritesTheSharedSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("label");
    // The rows cover both ends of the slider, 12 and 96, and the stored default between them.
    QTest::newRow("low end") << 12.0 << "12 pt";
    QTest::newRow("default") << 36.0 << "36 pt";
    QTest::newRow("high end") << 96.0 << "96 pt";
}

void FontPreviewViewTest::sizeRowFollowsAndWritesTheSharedSize()
{
    QFETCH(double, size);
    QFETCH(QString, label);
    const auto view = open(m_dejaVu);
    QVERIFY(view);
    QCOMPARE(view->sizeLabel()->text(), QStringLiteral("36 pt")); // the stored default
    m_state->state->setPreviewSize(size);
    // Read straight after the change, without the event loop: the state must notify the pane
    // directly.
    QCOMPARE(view->sizeLabel()->text(), label);
    QCOMPARE(view->sampleView()->style().pointSize, size);
    // A screen reader hears the size, not the slider's position.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view->sizeSlider());
    QCOMPARE(accessible->text(QAccessible::Value), label);
    QCOMPARE(accessible->valueInterface()->currentValue().toDouble(), size);

    // The slider writes the shared size and stops at its ends.
    QSlider* slider = view->sizeSlider();
    // QSlider limits a value to its range, so asking for 1000 too much lands on the maximum, which
    // is 96 pt.
    slider->setValue(slider->maximum() + 1000);
    QCOMPARE(m_state->state->previewSize(), 96.0);
    slider->setFocus();
    // Home moves a slider to its minimum. A different end from the step before makes sure that the
    // key really wrote the size.
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(m_state->state->previewSize(), 12.0);
    QCOMPARE(view->sizeLabel()->text(), QStringLiteral("12 pt"));
}

void FontPreviewViewTest::previewTextIsBoundBothWaysAndClearsToAnEmptyLine()
{
    const auto view = open(m_dejaVu);
    QVERIFY(view);
    InputField* field = view->previewField();
    QCOMPARE(field->text(), m_state->state->previewText());
    // The clear button is enabled only while there is text, which the click below turns around.
    QVERIFY(field->clearButton()->isEnabled());

    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    QCOMPARE(m_state->state->previewText(), QString());
    QVERIFY(!field->clearButton()->isEnabled());
    // ink() compares the sample with its own corner pixel, so a blank sample of any colour gives
    // 0.
    QTRY_COMPARE(ink(view->sampleView()), 0);
    QVERIFY(view->sampleView()->height() > 0); // one empty line keeps its height

    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Hamburg"));
    QCOMPARE(m_state->state->previewText(), QStringLiteral("Hamburg"));
    QVERIFY(ink(view->sampleView()) > 0);

    // The other direction: a change in the state has to show in the field and in the sample
    // without any typing.
    m_state->state->setPreviewText(QStringLiteral("Quiz"));
    QCOMPARE(field->text(), QStringLiteral("Quiz"));
    QCOMPARE(view->sampleView()->text(), QStringLiteral("Quiz"));
}

void FontPreviewViewTest::aResultForAPaneThatIsGoneChangesNothing()
{
    // The user moves on before the first font has loaded; its pane goes at once.
    rebuildState(std::make_shared<FontRegistry>(), gatedLoader());
    auto first = open(m_inter, false);
    QVERIFY(first->isLoading());
    // Destroys the pane while its request is held at the gate, so the result will arrive for a
    // pane that no longer exists.
    first.reset();
    // Two permits, one for the abandoned request and one for the next pane. With a single one the
    // second load would stay blocked and open() would run into its time limit.
    m_gate.release(2);
    const auto second = open(m_dejaVu);
    QVERIFY(second);
    // The service is serial: the first request has finished before the second's.
    QCOMPARE(second->metadata()->familyName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(second->metadataSection()->title(), QStringLiteral("DejaVu Sans"));
    // Inter has axes and DejaVu Sans has none, so any slider here would come from the wrong
    // result.
    QVERIFY(second->axisSliders().isEmpty());
    // Whatever the first request still had queued arrives now.
    QCoreApplication::processEvents();
    QCOMPARE(second->metadataSection()->title(), QStringLiteral("DejaVu Sans"));
}

void FontPreviewViewTest::sampleDrawsThePanesFileWhenAnotherSharesItsPostScriptName()
{
    // The bold file is renamed "DejaVuSans" (the regular's name) and registered after
    // the regular one, so a look-up by name would draw the bold glyphs in the first pane.
    QFile bold(TestFonts::dejaVuSans().replace(QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")));
    QVERIFY(bold.open(QIODevice::ReadOnly));
    const QString impostor = m_state->touch(QStringLiteral("Impostor.ttf"));
    QFile out(impostor);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The first 10 characters of "DejaVuSans-Bold" are "DejaVuSans".
    out.write(withPostScriptNameCut(bold.readAll(), 10));
    // Closing writes out the buffered bytes before the pane reads the file.
    out.close();

    const auto regular = open(m_dejaVu);
    QVERIFY(regular);
    // The reference count, taken before the second file with the same name is opened.
    const int regularInk = ink(regular->sampleView());
    const auto other = open(impostor);
    QVERIFY(other);
    // Makes sure the names really clash; without that the comparison of the two panes would prove
    // nothing.
    QCOMPARE(other->metadata()->postScriptName, QStringLiteral("DejaVuSans"));
    QVERIFY(ink(other->sampleView()) > regularInk * 1.2);

    // Redraw the first pane after the impostor took the name.
    m_state->state->setPreviewText(QStringLiteral("x"));
    // The default text is what regularInk was counted with, so with the text equal again only
    // different glyphs could change the count. The detour over "x" makes each of the two calls a
    // real change.
    m_state->state->setPreviewText(PersistenceService::defaultPreviewText());
    QCOMPARE(ink(regular->sampleView()), regularInk);
}

void FontPreviewViewTest::thePanesFontStaysInMemoryWhileThePaneLives()
{
    // A registry that keeps nothing but the font in use, unless it is pinned.
    auto registry = std::make_shared<FontRegistry>(1);
    // The plain loader is enough here, as nothing has to be held back.
    rebuildState(registry, &FontMetadata::load);

    auto inter = open(m_inter);
    QVERIFY(inter);
    const auto dejaVu = open(m_dejaVu);
    QVERIFY(dejaVu);
    // Drawing the other pane's font would have let Inter's bytes go without the pin,
    // and every slider step would read the file again.
    QVERIFY(registry->isLoaded(m_inter));
    QVERIFY(registry->isLoaded(m_dejaVu));

    // Closing the pane releases its pin, but the bytes need to go only when another font is read.
    // The third pane brings that about before the check.
    inter.reset();
    const QString serif = m_state->copyFont(TestFonts::dejaVuSerif(), QStringLiteral("DejaVuSerif.ttf"));
    const auto third = open(serif);
    QVERIFY(third);
    QVERIFY(!registry->isLoaded(m_inter));
}

void FontPreviewViewTest::activationButtonTogglesTheFont()
{
    const auto view = open(m_dejaVu);
    QVERIFY(view);
    QPushButton* button = view->metadataSection()->activationButton();
    QCOMPARE(button->text(), QStringLiteral("Activate"));
    // Icon and text 6 apart (the ring's own edge and the letter's bearing may add one).
    QVERIFY2(qAbs(iconTextGap(button) - 6) <= 1, qPrintable(QString::number(iconTextGap(button))));
    // The click starts a save that ends later, so the state and the label are polled.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(m_state->state->activatedFonts().contains(m_dejaVu));
    QTRY_COMPARE(button->text(), QStringLiteral("Deactivate"));
    // Measured again because the label is now longer and the icon may have changed with the state.
    QVERIFY2(qAbs(iconTextGap(button) - 6) <= 1, qPrintable(QString::number(iconTextGap(button))));
    // The state refuses a toggle while the first one is still saving.
    QVERIFY(m_state->waitUntilIdle());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(button->text(), QStringLiteral("Activate"));
    // No polling here: once the label has turned back, the state must already have dropped the
    // font.
    QVERIFY(!m_state->state->activatedFonts().contains(m_dejaVu));
}

void FontPreviewViewTest::sampleCopiesTheTextAsTyped()
{
    const auto view = open(m_inter);
    QVERIFY(view);
    // The last character is the single ligature character U+FB01, while "Wafer" has a separate f.
    // Copying must return the characters as typed, neither split nor joined by the way they are
    // drawn.
    m_state->state->setPreviewText(QStringLiteral("Wafer ﬁ"));
    // Emptied first so that text left by something else cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    // The shortcut only reaches the focused widget of the active window, and a load that
    // finished inside show() leaves no event processed that would have activated it.
    QApplication::setActiveWindow(view.get());
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    view->sampleView()->setFocus();
    QTRY_VERIFY(view->sampleView()->hasFocus());
    QTest::keySequence(view->sampleView(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Wafer ﬁ"));
    // The character set lines offer copying through an action. Triggering it directly tests the
    // copy without opening a menu.
    const QList<QAction*> actions = view->characterSetViews().at(3)->actions();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.constFirst()->text(), QStringLiteral("Copy"));
    actions.constFirst()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), FontPreviewView::characterSetLines().at(3));
}

void FontPreviewViewTest::darkPaletteRedrawsTheSampleInTheNewTextColour()
{
    const auto view = open(m_dejaVu);
    QVERIFY(view);
    QPalette dark = view->palette();
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    // Setting the palette on the pane passes it down to its child widgets, which is how the sample
    // gets the new text colour.
    view->setPalette(dark);
    const QImage image = view->sampleView()->grab().toImage();
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lightest = qMax(lightest, image.pixelColor(x, y).lightness());
    // The sample uses the full text colour, 240 in lightness, so the limit is higher than for the
    // dimmed reset button. Text left dark would stay near the backgrounds at 30 and 36.
    QVERIFY2(lightest > 200, qPrintable(QString::number(lightest)));
    // The metadata rows must outlast the palette change.
    QCOMPARE(view->metadataSection()->rows().size(), 6);
}

// Defines main() with a QApplication, which widgets need. The moc output is included because the
// Q_OBJECT class is declared in a .cpp file. Tests defined after this point run as well, in the
// order of the slot declarations.
QTEST_MAIN(FontPreviewViewTest)
#include "fontpreviewviewtest.moc"

void FontPreviewViewTest::waterfallButtonShowsTheSampleAtEverySizeInEveryPane()
{
    const auto view = open(m_inter);
    QVERIFY(view);
    QToolButton* button = view->waterfallButton();
    QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(view->sampleView()->isVisible());
    QVERIFY(!view->waterfallView()->isVisible());

    QTest::mouseClick(button, Qt::LeftButton);
    // The choice is stored in the shared state and not in the pane, which is why the pane opened
    // further down starts with it.
    QVERIFY(m_state->state->showsWaterfall());
    QVERIFY(!view->sampleView()->isVisible());
    WaterfallView* waterfall = view->waterfallView();
    QVERIFY(waterfall->isVisible());
    QCOMPARE(waterfall->sizes().size(), 11);
    for (int line = 1; line < 11; ++line)
        QVERIFY(waterfall->lineRect(line).height() > waterfall->lineRect(line - 1).height());
    QVERIFY(ink(waterfall) > 0);
    // The widget's height comes from the layout and may lag behind. The last line, index 10, has
    // to fit in whole.
    QTRY_VERIFY(waterfall->height() >= waterfall->lineRect(10).bottom());

    // The next font opens in a new pane, which keeps the choice.
    const auto next = open(m_dejaVu);
    QVERIFY(next);
    QVERIFY(next->waterfallButton()->isChecked());
    QVERIFY(next->waterfallView()->isVisible());

    // The keyboard switches it back.
    next->waterfallButton()->setFocus();
    QTest::keyClick(next->waterfallButton(), Qt::Key_Space);
    QVERIFY(!m_state->state->showsWaterfall());
    // The key went to the second pane's button, yet the first pane must switch back too, since
    // both follow the same state.
    QVERIFY(view->sampleView()->isVisible());
    QVERIFY(!button->isChecked());
}

void FontPreviewViewTest::featureSwitchesReshapeTheSampleAndTheWaterfall()
{
    // Zeros are what the switched feature changes. The text is set before opening so that the
    // first grab already shows them.
    m_state->state->setPreviewText(QStringLiteral("0 0 0"));
    const auto view = open(m_inter);
    QVERIFY(view);
    FeaturesSection* features = view->featuresSection();
    QVERIFY(features->isVisible());
    // switchFor() returns null for a feature that is not offered, which the check on "mark" relies
    // on.
    QCheckBox* zero = features->switchFor(QStringLiteral("zero"));
    QVERIFY(zero);
    QCOMPARE(zero->text(), QStringLiteral("Slashed Zero"));
    QVERIFY(!zero->isChecked());
    QVERIFY(features->switchFor(QStringLiteral("calt")));
    QVERIFY(features->switchFor(QStringLiteral("calt"))->isChecked());
    // A stylistic set under the font's own name.
    QVERIFY(features->switchFor(QStringLiteral("ss01")));
    QCOMPARE(features->switchFor(QStringLiteral("ss01"))->text(), QStringLiteral("Open digits"));
    // Features the script needs are not offered.
    QVERIFY(!features->switchFor(QStringLiteral("mark")));

    // The picture with no switch touched, compared with the one after the first click and again
    // after the second.
    const QImage plain = view->sampleView()->grab().toImage();
    // Once the pane's layout has settled, which the event loop does.
    QTRY_VERIFY((view->ensureWidgetVisible(zero), !zero->visibleRegion().isEmpty()));
    // On its box: the switch is wider than its name.
    const QPoint box(8, zero->height() / 2);
    QTest::mouseClick(zero, Qt::LeftButton, {}, box);
    QVERIFY(zero->isChecked());
    QCOMPARE(view->sampleView()->style().features.value(QStringLiteral("zero")), 1);
    QVERIFY(view->sampleView()->grab().toImage() != plain);
    // The waterfall is not on show here, but its style has to be kept up so that it is right when
    // the user changes over.
    QCOMPARE(view->waterfallView()->style().features, view->sampleView()->style().features);

    QTest::mouseClick(zero, Qt::LeftButton, {}, box);
    // The style holds only what differs from the defaults: "calt" is checked all along, yet the
    // map is empty once "zero" is back off.
    QVERIFY(view->sampleView()->style().features.isEmpty());
    QCOMPARE(view->sampleView()->grab().toImage(), plain);
}

void FontPreviewViewTest::scriptChoiceOffersTheFontsLanguages()
{
    const auto view = open(m_dejaVu);
    QVERIFY(view);
    QComboBox* script = view->featuresSection()->scriptBox();
    QComboBox* language = view->featuresSection()->languageBox();
    QVERIFY(!script->accessibleName().isEmpty());
    QCOMPARE(script->currentText(), QStringLiteral("Automatic"));
    // A language belongs to a script, so there is nothing to choose from while the script is
    // automatic.
    QVERIFY(!language->isEnabled());
    const int cyrillic = script->findText(QStringLiteral("Cyrillic"));
    // findText() returns -1 when nothing matches. Asking for more than 0 also rules out the first
    // entry.
    QVERIFY(cyrillic > 0);
    script->setCurrentIndex(cyrillic);
    QCOMPARE(view->sampleView()->style().script, QStringLiteral("cyrl"));
    // OpenType language tags have four characters, so the three letters of this one are padded
    // with a space. Without the space the entry is not found.
    const int serbian = language->findData(QStringLiteral("SRB "));
    QVERIFY(serbian > 0);
    language->setCurrentIndex(serbian);
    QCOMPARE(language->currentText(), QStringLiteral("Serbian"));
    QCOMPARE(view->sampleView()->style().language, QStringLiteral("SRB "));
}

void FontPreviewViewTest::glyphMapOpensFromThePaneFindsHoversAndCopies()
{
    const auto view = open(m_dejaVu);
    QVERIFY(view);
    GlyphMapSection* map = view->glyphMapSection();
    QVERIFY(map->isVisible());
    QVERIFY(!map->isOpen());
    QVERIFY(!map->grid()->isVisible());
    QCOMPARE(map->model()->rowCount(), 0);   // nothing is made until it opens

    view->ensureWidgetVisible(map->header());
    QTest::mouseClick(map->header(), Qt::LeftButton);
    QVERIFY(map->isOpen());
    QVERIFY(map->grid()->isVisible());
    // The exact number depends on the installed DejaVu Sans file, so a different release of that
    // font can change it.
    QCOMPARE(map->model()->rowCount(), 6253);
    QVERIFY(map->blockBox()->findText(QStringLiteral("Cyrillic"), Qt::MatchStartsWith) >= 0);
    for (QWidget* control : {static_cast<QWidget*>(map->header()), static_cast<QWidget*>(map->blockBox()),
                             static_cast<QWidget*>(map->grid()),
                             static_cast<QWidget*>(map->searchField()->lineEdit())})
        QVERIFY(!control->accessibleName().isEmpty());

    // Finding by name selects the glyph and scrolls it into view.
    map->searchField()->lineEdit()->setFocus();
    QTest::keyClicks(map->searchField()->lineEdit(), QStringLiteral("zhe"));
    // The search follows the typing, so the first match is current before Return is pressed.
    const QModelIndex zhe = map->grid()->currentIndex();
    // The capital, U+0416, comes before the small letter, U+0436. Return moves on to the next
    // match, which is the small one.
    QCOMPARE(zhe.data(GlyphMapModel::CodePointRole).toUInt(), 0x416u);
    QCOMPARE(map->statusLabel()->text(), QStringLiteral("U+0416 CYRILLIC CAPITAL LETTER ZHE"));
    QTest::keyClick(map->searchField()->lineEdit(), Qt::Key_Return);
    QCOMPARE(map->grid()->currentIndex().data(GlyphMapModel::CodePointRole).toUInt(), 0x436u);

    // The cell drawn there shows ink, and a click copies its character.
    const QModelIndex smallZhe = map->grid()->currentIndex();
    QVERIFY(zhe != smallZhe);
    // Scrolling may finish only in the event loop. visualRect() is relative to the viewport, so
    // its centre lies inside once the cell is on show.
    QTRY_VERIFY(map->grid()->viewport()->rect().contains(map->grid()->visualRect(smallZhe).center()));
    // Read after the scrolling has ended; an earlier rectangle would send the click to another
    // cell.
    const QRect cell = map->grid()->visualRect(smallZhe);
    QVERIFY(ink(map->grid()->viewport()) > 0);
    QApplication::clipboard()->clear();
    // An item view receives its mouse events on the viewport, which also matches the coordinates
    // of the cell.
    QTest::mouseClick(map->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u0436"));
    QVERIFY(map->statusLabel()->text().startsWith(QStringLiteral("Copied U+0436")));

    // A jump to a block shows its first glyph.
    const int item = map->blockBox()->findText(QStringLiteral("Greek"), Qt::MatchStartsWith);
    QVERIFY(item >= 0);
    map->blockBox()->setCurrentIndex(item);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user,
    // so the test sends it itself.
    Q_EMIT map->blockBox()->activated(item);
    QCOMPARE(map->grid()->currentIndex().data(GlyphMapModel::CodePointRole).toUInt(), 0x370u);

    // The same header that opened the map closes it.
    QTest::mouseClick(map->header(), Qt::LeftButton);
    QVERIFY(!map->isOpen());
}
