// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class AppState;
class QLabel;
class RoleLabel;

// A line of the preview shown while its font is inactive and another file already
// answers one of its names (family and style) for applications: "Another file with this
// name is active: …", with that file's path shortened in the middle (whole in the
// tooltip). Activating the font still works; the line only warns. It is asked again when
// the activated fonts or the library's health change, and hidden while the font is active.
class NameRivalNote final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameRivalNote)

public:
    NameRivalNote(AppState& state, QString path, QWidget* parent = nullptr);
    ~NameRivalNote() override;

    // The rival's path, empty while none is shown.
    const QString& rival() const { return m_rival; }
    QString text() const;

Q_SIGNALS:
    // An answer arrived, with a rival or without.
    void checked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ask();
    void show(const QString& rival, int generation);
    void updateText();
    void updateIcon();

    AppState& m_state;
    QString m_path;
    QString m_rival;
    int m_generation = 0;
    QLabel* m_icon;
    RoleLabel* m_label;
};
