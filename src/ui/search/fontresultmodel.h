// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "index/familysearch.h"
#include "ui/kit/statelistmodel.h"

#include <QList>
#include <QSet>
#include <QStringList>

class FamilyFaceLoader;

// The families of the last finished font search, each followed by its faces while it
// is expanded. Keeps a copy of the results and resets when the state publishes new ones
// (families that were expanded stay so); activation states are read from the state on
// every data() call and announced when the activated fonts change.
//
// A family's name is drawn in its own face once that is loaded into the registry: the
// first data() call for SampleReadyRole of a row (the view asks only for rows it
// shows) starts the load, and the row is announced again when it is done.
class FontResultModel final : public StateListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontResultModel)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,   // RowKind as int
        FamilyRole,                    // the family's name, also on face rows
        DetailRole,                    // family: "Regular, Italic, Bold + 9 more · 12 files"; face: the file name
        ActivationRole,                // ActivationState as int, of the row's files
        ExpandedRole,                  // family rows: whether its faces follow
        SamplePathRole,                // family rows: the file to draw the name in, or empty
        SampleReadyRole,               // family rows: whether that file can be drawn now
        PathRole,                      // face rows: the font file
        PathsRole,                     // the row's font files (QStringList)
        SourceNameRole,                // face rows: the badge text
        StylesRole,                    // family rows: the styles (QStringList)
        FileCountRole,                 // family rows
    };
    enum class RowKind { family, face };

    FontResultModel(AppState& state, FamilyFaceLoader& loader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    RowKind kindAt(int row) const { return m_rows.at(row).face < 0 ? RowKind::family : RowKind::face; }
    const FamilyHit& familyAt(int row) const { return m_families.at(m_rows.at(row).family); }
    // The row of the family a row belongs to.
    int familyRowOf(int row) const;
    // The face of a face row.
    const FaceRecord& faceAt(int row) const;
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    // The font files of the rows, each once, in row order: a family row stands for all
    // of its files.
    QStringList pathsOf(const QList<int>& rows) const;

private:
    struct Row
    {
        int family = 0;
        int face = -1;   // -1 for the family's own row
    };
    void reload();
    void rebuildRows();
    QString sourceNameOf(const QString& path) const;
    QString licensePath(int row) const override;
    void sampleLoaded(const QString& path);

    FamilyFaceLoader& m_loader;
    QList<FamilyHit> m_families;
    QList<QStringList> m_paths;   // per family
    QList<Row> m_rows;
    QSet<QString> m_expanded;     // family names
};
