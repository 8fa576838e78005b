// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppState;
class QLabel;

// The strip along the top of the detail area, above a thin divider that always shows:
// with a spinner, "Updating font library…" while the library is being rescanned, else
// "Indexing fonts (12,345 of 100,000)…" while the face index reads new or changed files.
class IndexingStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexingStrip)

public:
    explicit IndexingStrip(AppState& state, QWidget* parent = nullptr);
    ~IndexingStrip() override;

    static QString text();
    static QString faceIndexText(qint64 done, qint64 total);
    // What the label says now.
    QString currentText() const;
    // Whether the label row shows (the divider always does).
    bool isShowingProgress() const;

private:
    void updateRow();

    AppState& state;
    QWidget* row;
    QLabel* label;
};
