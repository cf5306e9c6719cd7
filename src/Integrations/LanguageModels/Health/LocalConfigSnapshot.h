#pragma once

// The three fields of a provider configuration the health checker needs, as a
// plain value: the checker never touches stored records.

#include "Models/ProviderConfig.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

struct LocalConfigSnapshot
{
    QUuid id;
    // Absent for a stored kind that names no ProviderKind (never probed).
    std::optional<ProviderKind> kind;
    std::optional<QString> baseURL;

    static LocalConfigSnapshot of(const ProviderConfig &config)
    {
        return {config.id(), config.kind(), config.baseURL()};
    }
    // One per configuration, same order, none left out. Main thread.
    static QList<LocalConfigSnapshot> snapshots(const std::vector<std::shared_ptr<ProviderConfig>> &configs)
    {
        QList<LocalConfigSnapshot> list;
        for (const auto &config : configs)
            list.append(of(*config));
        return list;
    }

    bool operator==(const LocalConfigSnapshot &) const = default;
};

} // namespace Corvane
