// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/libraryhealth.h"
#include "model/sidebaritem.h"

#include "ui/kit/statelistmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rows of one of the library's health lists: for each group of the state's health
// report a header row (what the group is), then one row per file. Duplicates list the
// files of one content with their source, size and state; versions list the files of one
// font, newest first and marked; conflicts list the active files and the installed ones
// that answer one family and style, the one applications get marked.
//
// Keeps a copy of its part of the report and resets when the state publishes a new one
// that changes that part (or the sources, whose names the rows show);
// activation states (and the texts that name them) are read from the state on every
// data() call and announced when the activated fonts change. Installed files outside
// Quillery's sources cannot be activated: their rows have no activation state.
class HealthModel final : public StateListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HealthModel)

public:
    enum Role {
        PathRole = Qt::UserRole + 1, // file rows: the font file; header rows: empty
        IsHeaderRole,                // bool
        DetailRole,                  // the second line
        BadgeRole,                   // file rows: "Newest", "Used by applications" or the source's name
        MarkedRole,                  // bool: the badge marks the newest file or the one applications get
        ActivationRole,              // ActivationState as int; -1 for files Quillery does not manage
        GroupPathsRole,              // QStringList: the files of the row's group
    };
    // Duplicate file rows also describe (Qt::AccessibleDescriptionRole) what their
    // context menu offers, since their buttons are painted, not widgets.

    HealthModel(AppState& state, SidebarItem::Kind kind, QObject* parent = nullptr);

    SidebarItem::Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The number of groups listed.
    int groupCount() const { return m_groupCount; }

private:
    struct Row
    {
        bool header = false;
        int group = 0;
        QString title;      // header: the group's name; file: the path
        QString facts;      // the fixed part of the second line
        QString badge;
        bool marked = false;
        bool managed = true;   // a file of Quillery's sources, which it can activate
    };

    // Rebuilds the rows; unless forced, only when this list's part of the report changed.
    void reload(bool force);
    void addDuplicates();
    void addVersions();
    void addConflicts();
    void addFile(const QString& path, const QString& facts, const QString& badge, bool marked, bool managed);
    QString sourceName(const QString& path) const;
    QString detailOf(const Row& row) const;
    QString accessibleTextOf(const Row& row) const;
    int activeIn(int group) const;
    QString licensePath(int) const override { return {}; }

    SidebarItem::Kind m_kind;
    LibraryHealthReport m_shown;   // this list's part of the report; the other parts stay empty
    QList<Row> m_rows;
    QList<QStringList> m_groupPaths;
    int m_groupCount = 0;
};
