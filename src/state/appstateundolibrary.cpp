// SPDX-License-Identifier: GPL-3.0-or-later
// The undo commands of licence statuses, collection icons and sources.
#include "state/appstate.h"

#include "model/counttext.h"
#include "model/fileurl.h"
#include "persistence/persistenceservice.h"
#include "platform/console.h"
#include "platform/systemfiles.h"
#include "services/findertagservice.h"
#include "state/statecommand.h"
#include "state/undotexts.h"

#include <QFileInfo>
#include <QPointer>

#include <map>

// The licence status each item had before a change, and the one the change gave all of
// them; items of one change may have had different statuses.
class AppState::LicenseCommand final : public StateCommand
{
public:
    LicenseCommand(AppState& state, QHash<QString, LicenseStatus> before, LicenseStatus after)
        : StateCommand(AppState::tr("Change License Status"))
        , m_state(state)
        , m_before(std::move(before))
        , m_after(after)
    {
    }

private:
    void replay(bool forward) override
    {
        // Tags another program wrote since count, so they are read again.
        m_state.m_finderTagService->clearCache();
        std::map<LicenseStatus, QList<QString>> writes;
        QList<QString> missed;
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            const LicenseStatus expected = forward ? it.value() : m_after;
            const LicenseStatus wanted = forward ? m_after : it.value();
            if (!SystemFiles::exists(it.key()) || m_state.licenseStatus(it.key()) != expected)
                missed.append(it.key());
            else
                writes[wanted].append(it.key());
        }
        for (const auto& [status, paths] : writes)
            m_state.writeLicenseStatus(paths, status);
        if (!missed.isEmpty())
            Console::reportFailure(CountText::withEnglishPlural(
                                       AppState::tr("Could not restore the license status of %1 of %n item(s), they changed since: ",
                                                    nullptr, int(m_before.size())),
                                       m_before.size())
                                       .arg(missed.size()),
                                   UndoTexts::someOf(missed));
    }

    AppState& m_state;
    const QHash<QString, LicenseStatus> m_before;
    const LicenseStatus m_after;
};

// A collection's icon before and after a change: the pictures themselves, since the
// stored file is replaced by every change.
class AppState::CollectionIconCommand final : public StateCommand
{
public:
    CollectionIconCommand(AppState& state, const QUuid& id, std::optional<IconImage> before, std::optional<IconImage> after)
        : StateCommand(after ? AppState::tr("Change Collection Icon") : AppState::tr("Remove Collection Icon"))
        , m_state(state)
        , m_id(id)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

private:
    void replay(bool forward) override
    {
        if (!m_state.putCollectionIcon(m_id, forward ? m_after : m_before))
            Console::reportFailure(AppState::tr("Could not restore the icon of a collection that is gone: "),
                                   m_id.toString(QUuid::WithoutBraces).toUpper());
    }

    AppState& m_state;
    const QUuid m_id;
    const std::optional<IconImage> m_before;
    const std::optional<IconImage> m_after;
};

// A source added or removed, with its place in the list and, for a removal, the fonts
// below it that the removal deactivated.
class AppState::SourceCommand final : public StateCommand
{
public:
    SourceCommand(AppState& state, SourcePlace place, QList<QString> fonts, bool added)
        : StateCommand(added ? AppState::tr("Add Source") : AppState::tr("Remove Source"))
        , m_state(state)
        , m_place(std::move(place))
        , m_fonts(std::move(fonts))
        , m_added(added)
    {
    }

private:
    void replay(bool forward) override
    {
        if (forward == m_added) {
            m_state.reinstateSource(m_place, m_fonts);
        } else {
            m_state.setIsProcessing(true);
            m_state.withdrawSource(m_place.source, false);
        }
    }

    AppState& m_state;
    const SourcePlace m_place;
    const QList<QString> m_fonts;
    const bool m_added;
};

QList<QString> AppState::writeLicenseStatus(const QList<QString>& paths, LicenseStatus status)
{
    QList<QString> written;
    for (const QString& path : paths) {
        m_finderTagService->setLicenseStatus(status, FileUrl::fromPath(path));
        // A write that failed (reported by the tag service) leaves the cached tags.
        if (licenseStatus(path) == status)
            written.append(path);
    }
    if (!paths.isEmpty())
        Q_EMIT licenseStatusChanged(paths);
    return written;
}

void AppState::recordLicenseStatus(const QHash<QString, LicenseStatus>& before, LicenseStatus status)
{
    if (!before.isEmpty())
        push(new LicenseCommand(*this, before, status));
}

void AppState::recordCollectionIcon(const QUuid& id, const std::optional<IconImage>& before)
{
    std::optional<IconImage> after = storedIcon(id);
    const auto same = [](const std::optional<IconImage>& a, const std::optional<IconImage>& b) {
        return a.has_value() == b.has_value() && (!a || (a->bytes == b->bytes && a->extension == b->extension));
    };
    if (!same(before, after))
        push(new CollectionIconCommand(*this, id, before, std::move(after)));
}

void AppState::recordSource(const SourcePlace& place, const QList<QString>& fonts, bool added)
{
    push(new SourceCommand(*this, place, fonts, added));
}

QCoro::Task<> AppState::reinstateSource(SourcePlace place, QList<QString> fonts)
{
    if (m_isProcessing)
        co_return;
    if (!QFileInfo(place.source.path).isDir()) {
        Console::reportFailure(tr("Could not restore the source %1, its folder is gone: ").arg(place.source.name),
                               place.source.path);
        co_return;
    }
    QPointer<AppState> self(this);
    // As a batch with its progress; fonts whose files went are named.
    co_await replayActivation(fonts, true);
    if (!self)
        co_return;
    const bool listed = std::any_of(m_sources.cbegin(), m_sources.cend(), [&](const FolderSource& source) {
        return source.id == place.source.id || source.path == place.source.path;
    });
    if (!listed) {
        QList<FolderSource> sources = m_sources;
        sources.insert(qBound<qsizetype>(0, place.index, sources.size()), place.source);
        setSources(sources);
        m_persistenceService->saveSources(m_sources);
    }
    if (place.selected || !m_sidebarSelection) {
        showInBrowser(place.source.id, place.path, false);
        setActiveColumnIndex(place.column);
    }
    // The path and the columns come back with the scan of the folder.
    refreshFileSystem();
}
