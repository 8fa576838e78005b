// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/icons.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

// A one-line text field drawn as a rounded, lightly bordered box: a leading symbol, a
// borderless line edit with a placeholder, and a clear button. While the text is empty
// the clear button is invisible and cannot be pressed, but keeps its place so the text
// does not move. Pressing it, or Escape in the field, empties the text and emits
// textEdited("") and cleared().
//
// textChanged fires for every change, textEdited only for the user's own (typing and
// clearing), so a two-way binding sets the text with setText and listens to textEdited.
class InputField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputField)

public:
    explicit InputField(Icons::Symbol icon, const QString& placeholder, QWidget* parent = nullptr);

    QString text() const;
    // Sets the text without emitting textEdited; does nothing when it is unchanged, so
    // the cursor stays where it is when a binding echoes the user's own edit back.
    // Without focus the field then shows the start of the text.
    void setText(const QString& text);

    QString placeholderText() const;
    void setPlaceholderText(const QString& text);

    // The pixel size of the text and of the leading symbol (default 12); the clear
    // button's symbol stays at 14.
    void setTextPixelSize(qreal pixelSize);

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString& text);
    void textEdited(const QString& text);
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void updateClearButton();
    void updateIcons();

    Icons::Symbol m_symbol;
    qreal m_textPixelSize = 12;
    QWidget* m_iconSlot = nullptr;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_clear = nullptr;
};
