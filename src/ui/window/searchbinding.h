// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class AppState;

// Keeps the toolbar's search text, the state's search query and the sidebar selection
// consistent:
// - a new draft becomes the query, without spaces and tabs at either end;
// - a query that becomes empty empties the draft and, when nothing is selected, selects
//   the first source; a query that becomes non-empty clears the sidebar selection;
// - selecting something in the sidebar ends a search (draft and query emptied, the font
//   search closed); a selection that becomes none changes nothing;
// - opening the font search clears the sidebar selection, closing it with an empty
//   query selects the first source when nothing is selected.
// Only changes count, not assignments of the same text, and only those after
// construction; the values found at construction are left as
// they are. The field shows draft() and reports edits through setDraft(); when the
// binding itself changes the draft it emits draftChanged() so the field can follow.
class SearchBinding final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchBinding)

public:
    explicit SearchBinding(AppState& state, QObject* parent = nullptr);

    const QString& draft() const { return m_draft; }
    // The text in the field changed (typed, pasted or cleared). The same text again does nothing.
    void setDraft(const QString& text);
    // The field's clear button (and Escape): empties the draft and the query and closes
    // the font search.
    void clear();

Q_SIGNALS:
    void draftChanged(const QString& draft);

private:
    void assignDraft(const QString& text);
    void queryChanged();
    void selectionChanged();
    void selectFirstSourceIfNone();

    AppState& state;
    QString m_draft;
    // The query as last seen, to tell a change from a mere assignment.
    QString m_query;
};
