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

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyPalette();
};
