// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

// A sidebar header row: the title in small semibold secondary text, and at the trailing
// end a flat "+" button whose tooltip and accessible name are the help text.
class SectionHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionHeader)

public:
    SectionHeader(const QString& title, const QString& helpText, int topInset, QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }

Q_SIGNALS:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect contentRect() const;
    void updateIcon();

    QString m_title;
    int m_topInset;
    QToolButton* m_button;
};
