// SPDX-License-Identifier: GPL-3.0-or-later
#include "testappstate.h"

#include "platform/tagstore.h"
#include "scanning/filesystemservice.h"
#include "services/findertagservice.h"
#include "services/fontpreviewservice.h"
#include "stdoutcapture.h"
#include "userattributes.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <iterator>

// Checks AppState without a stored library: its initial values, the selections it derives, what
// its setters store and signal, and how licence tags are set and read. Most tests act on a fresh
// TestAppState and look at the result at once; only the one that needs scanned nodes adds a source
// and waits. The setter test is driven by the setters table at the end of the class, whose entries
// join a signal with a call that should raise it. The data function turns that table into rows,
// and the test looks the entry up again by its index.
class AppStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewStateIsEmpty()
    {
        TestAppState f;
        const AppState& s = *f.state;
        QVERIFY(s.sources().isEmpty());
        QVERIFY(s.collections().isEmpty());
        QVERIFY(!s.sidebarSelection());
        QVERIFY(s.navigationPath().isEmpty());
        QVERIFY(s.cachedColumns().isEmpty());
        QVERIFY(s.activatedFonts().isEmpty());
        QCOMPARE(s.previewText(), QStringLiteral("The quick brown fox jumps over the lazy dog"));
        QCOMPARE(s.previewSize(), 36.0);
        QVERIFY(!s.isProcessing());
        QVERIFY(!s.isIndexing());
        // There is a scanner from the start, frozen and without any folder in it, so callers can
        // use fileSystemService() before the first scan.
        QVERIFY(s.fileSystemService()->isFrozen());
        QVERIFY(!s.fileSystemService()->childrenCache(f.fontsRoot()));
        // Nothing was read or written.
        QVERIFY(!QFileInfo::exists(f.storePath(QString())));
        QVERIFY(f.settings->allKeys().isEmpty());
    }

    void theGivenServicesAreTheOnesUsed()
    {
        // Tags go through the store the state was given: here one that refuses to read.
        struct RefusingStore final : TagStore
        {
            // Fails by returning false with the reason in *error. Writing succeeds, so the
            // "Refused" in the output can only come from a read, which shows that setting a status
            // reads the existing tags first.
            bool readTags(const QString&, QStringList*, QString* error) override
            {
                *error = QStringLiteral("Refused");
                return false;
            }
            bool writeTags(const QString&, const QStringList&, QString*) override { return true; }
        };
        TestAppState f(std::make_shared<RefusingStore>());
        StdoutCapture out;
        QSignalSpy told(f.state.get(), &AppState::licenseStatusChanged);
        f.state->setLicenseStatus({QUrl::fromLocalFile(f.fontsRoot())}, LicenseStatus::licensed);
        QCOMPARE(out.lines(), QStringList{"Failed to set file tags for " + f.fontsRoot() + ": Refused"});
        // The views read the tags again even so.
        QCOMPARE(told.count(), 1);
        // Addresses are compared, not contents: the preview service must share the state's
        // registry, since a copy would miss fonts registered later.
        QCOMPARE(&f.state->previewService().registry(), &f.state->fontRegistry());
    }

    void previewPreferencesAreStored()
    {
        TestAppState f;
        // No load comes first; the setters write to the settings by themselves.
        f.state->setPreviewSize(18);
        f.state->setPreviewText(QStringLiteral("Hamburgefonstiv"));
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_size")).toDouble(), 18.0);
        QCOMPARE(f.settings->value(QStringLiteral("quillery_preview_text")).toString(), QStringLiteral("Hamburgefonstiv"));
    }

    void derivedSelections()
    {
        TestAppState f;
        f.touch(QStringLiteral("Sans/a.ttf"));
        QVERIFY(f.addSourceAndWait(f.fontsRoot()));
        AppState& s = *f.state;
        // The first source added becomes the selected one without a call to setSidebarSelection.
        QCOMPARE(s.selectedSource()->path, f.fontsRoot());
        QVERIFY(!s.selectedCollection());

        // Column 0 lists the content of the source and column 1 that of the folder chosen in
        // column 0. A folder at the end of the path gives no selected font.
        s.selectNode(f.node(QStringLiteral("Sans"), true), 0);
        QVERIFY(!s.selectedFont());
        s.selectNode(f.node(QStringLiteral("Sans/a.ttf")), 1);
        QCOMPARE(s.selectedFont()->name(), QStringLiteral("a.ttf"));

        // No source has this id. The selection is accepted as it is, and selectedSource() finds
        // nothing because it looks the id up among the sources.
        s.setSidebarSelection(SidebarItem::source(QUuid::createUuid()));
        QVERIFY(!s.selectedSource());
        // Creating a collection also selects it, which replaces the source selection made above.
        s.createCollection(QStringLiteral("C"));
        QCOMPARE(s.selectedCollection()->name, QStringLiteral("C"));
    }

    void everySetterSignalsItsFieldThenChanged_data()
    {
        QTest::addColumn<int>("setter");
        // Rows carry only the index into the table, and a new entry there becomes a row here
        // without further change. The table may be declared further down because member function
        // bodies see the whole class.
        for (int i = 0; i < int(std::size(setters)); ++i)
            QTest::newRow(setters[i].name) << i;
    }
    void everySetterSignalsItsFieldThenChanged()
    {
        QFETCH(int, setter);
        const Setter& s = setters[setter];
        TestAppState f;
        QStringList log;
        // Sender and receiver live in the same thread, so both slots run directly during the emit
        // and the log keeps the true order of the signals.
        connect(f.state.get(), s.signal, this, [&] { log << QStringLiteral("field"); });
        connect(f.state.get(), &AppState::changed, this, [&] { log << QStringLiteral("changed"); });
        const QStringList expected{QStringLiteral("field"), QStringLiteral("changed")};
        // Twice: the second assignment gives the value it already has, and observers
        // are told of assignments, not of differences.
        for (int round = 0; round < 2; ++round) {
            log.clear();
            s.set(*f.state);
            // Only the first two entries are compared, as a setter may cause more signals after
            // its own. A log of field, changed, changed passes; field, changed, field passes here
            // but fails the count below.
            QCOMPARE(log.mid(0, 2), expected);
            QCOMPARE(log.count(QStringLiteral("field")), 1);
        }
    }

    // A licence change names the items, as normalised paths, and nothing else changes.
    void settingLicenseStatusNamesTheItems()
    {
        TestAppState f;
        f.touch(QStringLiteral("A/a.ttf"));
        f.touch(QStringLiteral("B/b.ttf"));
        const QString a = f.folder(QStringLiteral("A"));
        const QString b = f.folder(QStringLiteral("B"));
        // The licence status is kept in the file's extended attributes, so there is nothing to
        // test on a file system without them.
        if (!supportsUserAttributes(a))
            QSKIP("no user extended attributes here");
        QSignalSpy told(f.state.get(), &AppState::licenseStatusChanged);
        QSignalSpy changed(f.state.get(), &AppState::changed);
        // One path ends in a slash and the other does not; the signal has to name both without it.
        // The two items share a single signal.
        f.state->setLicenseStatus({QUrl::fromLocalFile(a + u'/'), QUrl::fromLocalFile(b)}, LicenseStatus::trial);
        QCOMPARE(told.count(), 1);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(told.first().first().value<QList<QString>>(), (QList<QString>{a, b}));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.state->licenseStatus(a), LicenseStatus::trial);
        // Reading normalises as well: the status was set for the path without the slash.
        QCOMPARE(f.state->licenseStatus(b + u'/'), LicenseStatus::trial);
    }

private:
    // One row of the setter test: the row's name, the signal that belongs to the field, and a call
    // that assigns it.
    struct Setter
    {
        const char* name;
        void (AppState::*signal)();
        std::function<void(AppState&)> set;
    };
    // The values differ from the initial ones where the test of a new state shows them, such as 24
    // against 36 for the preview size. The first round is then a real change and the second a
    // repeat.
    static inline const Setter setters[] = {
        {"sidebarSelection", &AppState::sidebarSelectionChanged,
         [](AppState& s) { s.setSidebarSelection(SidebarItem::collection(QUuid(QStringLiteral("{6b1f2c4e-0000-4000-8000-000000000001}")))); }},
        {"navigationPath", &AppState::navigationPathChanged,
         [](AppState& s) { s.setNavigationPath({FontNode::fromPath(QStringLiteral("/Fonts/Sans"), true)}); }},
        {"activeColumnIndex", &AppState::activeColumnIndexChanged, [](AppState& s) { s.setActiveColumnIndex(2); }},
        {"cachedColumns", &AppState::cachedColumnsChanged,
         [](AppState& s) { s.setCachedColumns({{FontNode::fromPath(QStringLiteral("/Fonts/a.ttf"), false)}}); }},
        {"previewText", &AppState::previewTextChanged, [](AppState& s) { s.setPreviewText(QStringLiteral("Hello")); }},
        {"previewSize", &AppState::previewSizeChanged, [](AppState& s) { s.setPreviewSize(24); }},
        {"searchQuery", &AppState::searchQueryChanged, [](AppState& s) { s.setSearchQuery(QStringLiteral("sans")); }},
        {"shouldFocusBrowser", &AppState::shouldFocusBrowserChanged, [](AppState& s) { s.setShouldFocusBrowser(true); }},
        {"shouldFocusSidebar", &AppState::shouldFocusSidebarChanged, [](AppState& s) { s.setShouldFocusSidebar(true); }},
    };
};

QTEST_GUILESS_MAIN(AppStateTest)
#include "appstatetest.moc"
