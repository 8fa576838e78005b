// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "generouswaits.h"
#include "testappstate.h"

#include "ui/window/mainwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The offscreen screen is 800 x 600 unless told otherwise; window tests run on a screen
// of a common desktop size. Call before the application object exists.
inline void useDesktopSizedScreen()
{
    static QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

// QTEST_MAIN on a desktop-sized screen.
#define QUILLERY_WINDOW_TEST_MAIN(TestObject) \
    int main(int argc, char* argv[]) \
    { \
        useDesktopSizedScreen(); \
        QApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&test, argc, argv); \
    }

// A main window on a test state's temporary storage and settings.
struct WindowFixture : TestAppState
{
    std::unique_ptr<MainWindow> window;

    void openWindow()
    {
        window = std::make_unique<MainWindow>(*state);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    // Answers the next modal dialog as soon as it opens: handle gets the dialog and
    // closes it. Gives up after ten seconds.
    static void whenDialogOpens(std::function<void(QDialog*)> handle)
    {
        auto* poll = new QTimer;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, handle, started] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                handle(dialog);
            } else if (started->elapsed() > 10000) {
                poll->deleteLater();
            }
        });
        poll->start(20);
    }

    // Picks folder in the next folder panel, or cancels it for an empty path.
    static void answerFolderPanel(const QString& folder)
    {
        whenDialogOpens([folder](QDialog* dialog) {
            auto* panel = qobject_cast<QFileDialog*>(dialog);
            if (!panel || folder.isEmpty()) {
                dialog->reject();
                return;
            }
            // A folder panel with nothing selected returns the folder it shows.
            panel->setDirectory(folder);
            dialog->done(QDialog::Accepted);
        });
    }

    // Picks every folder inside parent in the next folder panel, as a user selecting them
    // all in its list.
    static void answerFolderPanelWithAllIn(const QString& parent)
    {
        whenDialogOpens([parent](QDialog* dialog) {
            auto* panel = qobject_cast<QFileDialog*>(dialog);
            auto* list = panel ? panel->findChild<QAbstractItemView*>(QStringLiteral("listView")) : nullptr;
            if (!list) {
                dialog->reject();
                return;
            }
            panel->setDirectory(parent);
            // A folder that never lists anything is cancelled: the test then sees nothing added.
            if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, QuilleryTest::waitMs)) {
                dialog->reject();
                return;
            }
            list->selectAll();
            dialog->accept();
        });
    }
};
