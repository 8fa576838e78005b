// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/activationstate.h"
#include "services/fontmetadata.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QGridLayout;
class QProgressBar;
class QPushButton;
class RoleLabel;

// The top of the preview pane: the font's names and file facts, or the file name with
// "Loading font…" or "Unable to read font metadata", and below them the small bordered
// button that activates or deactivates the font. The values of the grid can be
// selected and copied. The button only asks: activationRequested().
class MetadataSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MetadataSection)

public:
    explicit MetadataSection(QWidget* parent = nullptr);

    void showLoading(const QString& fileName);
    void showFailed(const QString& fileName);
    void showMetadata(const FontMetadata& metadata);
    void setActivationState(ActivationState state);

    // The grid's rows as shown, label and value; empty unless metadata is shown.
    QList<QPair<QString, QString>> rows() const;
    QString title() const;
    QString statusText() const; // "Loading font…", "Unable to read font metadata" or empty
    QPushButton* activationButton() const { return m_activation; }

Q_SIGNALS:
    void activationRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void clearGrid();
    void addRow(const QString& label, const QString& value);
    void applyActivationLook();

    RoleLabel* m_title = nullptr;
    QWidget* m_loadingRow = nullptr;
    QProgressBar* m_spinner = nullptr;
    RoleLabel* m_status = nullptr;
    QWidget* m_gridHost = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QPair<QString, QString>> m_rows;
    QPushButton* m_activation = nullptr;
    ActivationState m_state = ActivationState::inactive;
};
