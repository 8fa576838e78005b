// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// The single-line field in which a collection row's name is edited: body font, the
// placeholder "Name", on a rounded field of the text background with a faint accent
// outline. Committing and cancelling are the item view's (Return commits, Escape
// cancels, losing focus commits).
class RenameField final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameField)

public:
    explicit RenameField(QWidget* parent = nullptr);

    // Puts the current name in, all of it selected, the first time only: the view hands
    // an open editor its row's data again whenever the row changes (a library refresh
    // updating the counts), which must not wipe what the user has typed since.
    void fill(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyPalette();

    bool m_filled = false;
};
