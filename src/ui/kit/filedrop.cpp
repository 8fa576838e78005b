// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/filedrop.h"

#include "model/fileurl.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace FileDrop {

// Sorts out drags that carry local files from elsewhere and answers them with a drop action. A
// drag begun inside this application has a source object, which is how externalPaths rules it out.
QStringList externalPaths(const QDropEvent* event)
{
    QStringList paths;
    if (!event || event->source() || !event->mimeData() || !event->mimeData()->hasUrls())
        return paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(FileUrl::normalized(FileUrl::pathOf(url)));
    }
    return paths;
}

bool wantsMove(const QDropEvent* event)
{
    return event && (event->modifiers() & Qt::ShiftModifier);
}

void accept(QDropEvent* event, bool isDrop)
{
    const bool move = wantsMove(event);
    // While dragging, the pointer shows what will happen.
    event->setDropAction(!isDrop && move && (event->possibleActions() & Qt::MoveAction) ? Qt::MoveAction
                                                                                          : Qt::CopyAction);
    // Plain accept keeps the action set above; acceptProposedAction would replace it with the
    // proposed one.
    event->accept();
}

} // namespace FileDrop
