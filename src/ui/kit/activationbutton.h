// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"
#include "ui/kit/activationbuttonpainter.h"

#include <QAbstractButton>

// A flat button showing an activation state: no border or background, only the face
// of ActivationButtonPainter, with the state's text as tooltip and accessible name.
// Clicking (or Space while focused) emits clicked(); the button never changes its own
// state, the owner sets it again when the action has run.
class ActivationButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivationButton)

public:
    explicit ActivationButton(QWidget* parent = nullptr);

    ActivationState state() const { return m_state; }
    void setState(ActivationState state);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTexts();

    ActivationState m_state = ActivationState::inactive;
};
