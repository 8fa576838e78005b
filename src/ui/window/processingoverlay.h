// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppState;
class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QTimer;

// Covers its parent while the state is processing (an activation batch, a source removal,
// the start-up restore): the whole parent dimmed, and a card with the state's message, a
// progress bar and the percentage done. It fades in and out over 0.15 s; while any of it
// shows it takes every click, so nothing beneath can be used in the meantime. Keyboard
// focus stays where it was.
class ProcessingOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessingOverlay)

public:
    // parent is covered whole and followed when it resizes.
    ProcessingOverlay(AppState& state, QWidget* parent);
    ~ProcessingOverlay() override;

    static constexpr int fadeMilliseconds = 150;
    static constexpr int cardWidth = 348;

    // The progress as a whole percentage: 0.5 is "50%", 0.999 is "99%"; only exactly 1
    // (or more) shows "100%". Values below 0 or not a number show "0%".
    static QString percentText(double progress);

    QRect cardGeometry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void processingChanged();
    void showProgress();
    void applyColors();

    AppState& state;
    QWidget* card;
    QLabel* message;
    QProgressBar* bar;
    QLabel* percent;
    QGraphicsOpacityEffect* opacity;
    QPropertyAnimation* fade;
    QTimer* progressTimer;
    bool progressPending = false;
    bool holdStarting = false;
};
