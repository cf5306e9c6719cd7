#pragma once

// The sidebar's navigation rows: home and queue (section "primary"), then
// transcriptions, dictations, search, askVault and recentlyDeleted (section
// "history"; its first row starts the labelled section). A row knows its
// destination's name, and from the screen table its title id and symbol,
// whether it is the selection, whether it is dimmed (recentlyDeleted) and
// whether it is marked coming soon (dictations and askVault while their flag
// is off). refresh() re-reads the selection and flags and reports only the
// rows that changed. Main thread.

#include "Corvane/AppState/SidebarDestination.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

class ScreenRoutes;

class SidebarNavListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar")

public:
    enum Role {
        DestinationRole = Qt::UserRole + 1,
        TitleIdRole,
        SystemImageRole,
        SectionRole,
        StartsSectionRole,
        IsSelectedRole,
        IsDimRole,
        IsComingSoonRole,
    };

    struct State
    {
        // The screen table (titles, symbols); must outlive the model.
        const ScreenRoutes *routes = nullptr;
        std::function<std::optional<SidebarDestination>()> selection;
        // Whether a destination is behind a feature flag that is off.
        std::function<bool(SidebarDestination::Case)> isGated;
    };

    explicit SidebarNavListModel(State state, QObject *parent = nullptr);

    static const std::vector<SidebarDestination::Case> &destinations();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void refresh();

private:
    struct Row
    {
        bool isSelected = false;
        bool isComingSoon = false;
        bool operator==(const Row &) const = default;
    };
    Row compute(SidebarDestination::Case kind) const;

    State m_state;
    std::vector<Row> m_rows;
};

} // namespace Corvane
