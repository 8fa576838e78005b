// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/documentfontschooser.h"

#include "state/appstate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <QCoroTask>

// Lets the user pick documents, then activates their fonts one document after another in a
// coroutine and reports all results in one message box. The file dialog blocks its caller, but the
// activation need not: the function can return at the first wait while the coroutine carries on.
QString documentFilter()
{
    return QFileDialog::tr("Documents (*.svg *.odt *.ods *.odp *.odg *.sla *.pdf);;All files (*)");
}

void activateFontsForDocuments(QWidget* parent, AppState& state)
{
    const QStringList documents = QFileDialog::getOpenFileNames(
        parent, QFileDialog::tr("Activate Fonts for Document"), QString(), documentFilter());
    if (!documents.isEmpty())
        activateFontsForDocuments(parent, state, documents);
}

void activateFontsForDocuments(QWidget* parent, AppState& state, QStringList documents)
{
    // The lambda captures nothing because its closure is gone once the call returns, while
    // parameters live on in the coroutine. The QPointers turn null if the window or the state is
    // destroyed during a wait.
    [](QPointer<QWidget> parent, QPointer<AppState> state, QStringList documents) -> QCoro::Task<> {
        QStringList lines;
        bool failed = false;
        for (const QString& document : documents) {
            QCoro::Task<DocumentActivation> activation = state->activateFontsFor(document);
            const DocumentActivation done = co_await activation;
            // Without this check the next round would call through a null pointer.
            if (!state)
                co_return;
            lines.append(done.read ? QFileInfo(document).fileName() + QStringLiteral(": ") + done.text : done.text);
            lines.append(done.failures);
            failed = failed || !done.read || !done.failures.isEmpty();
        }
        // A closed window costs only the report; the activations have already run.
        if (!parent)
            co_return;
        auto* box = new QMessageBox(failed ? QMessageBox::Warning : QMessageBox::Information,
                                    QMessageBox::tr("Activate Fonts for Document"), lines.join(u'\n'),
                                    QMessageBox::Ok, parent);
        // open() returns at once, so the box has to delete itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("documentFontsReport"));
        box->open();
    }(QPointer<QWidget>(parent), QPointer<AppState>(&state), std::move(documents));
}
