// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakefontactivation.h"

#include "persistence/persistenceservice.h"
#include "state/appstate.h"
#include "ui/application.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Runs the main window against a temporary store holding one saved source. The source appears in
// the state when the window is first shown, not when it is built, and closing the window ends the
// event loop.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showingLoadsOnceAndClosingQuits()
    {
        QTemporaryDir temp;
        auto settings = std::make_shared<QSettings>(temp.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        auto persistence = std::make_shared<PersistenceService>(temp.filePath(QStringLiteral("store")), settings);
        persistence->saveSources({{QUuid::createUuid(), temp.path(), QStringLiteral("fonts")}});
        const std::unique_ptr<AppState> owned = Application::makeState(std::make_shared<FakeFontActivation>(), persistence);
        AppState& state = *owned;
        MainWindow window(state);
        QVERIFY(state.sources().isEmpty());
        window.show();
        QCOMPARE(state.sources().size(), 1);
        QTRY_VERIFY(!state.isProcessing() && !state.isIndexing());

        // Showing it again reads nothing.
        persistence->saveSources({});
        window.hide();
        window.show();
        // The store is empty by now, so a second load would leave no sources; the one still
        // present came from the first showing.
        QCOMPARE(state.sources().size(), 1);

        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        // The zero timer fires once exec() is running, because a close before that would have no
        // loop to end.
        QTimer::singleShot(0, &window, &QWidget::close);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(quitting.count(), 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindowtest.moc"
