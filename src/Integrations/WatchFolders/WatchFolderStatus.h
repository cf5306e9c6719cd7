#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

enum class WatchFolderUnavailableReason { bookmarkResolveFailed, missingDirectory, noReadPermission };

// What the first enabled watched folder looks like: watchable (`configured`,
// with its folder and name), not (`unavailable`, with why), or no folder is
// enabled (`unconfigured`).
struct WatchFolderStatus
{
    enum class State { configured, unavailable, unconfigured };

    State state = State::unconfigured;
    QUrl folderURL;                                     // configured only
    QString name;                                       // configured only
    std::optional<WatchFolderUnavailableReason> reason; // unavailable only

    static WatchFolderStatus configured(QUrl url, QString name)
    {
        return {State::configured, std::move(url), std::move(name), std::nullopt};
    }
    static WatchFolderStatus unavailable(WatchFolderUnavailableReason why) { return {State::unavailable, {}, {}, why}; }
    static WatchFolderStatus unconfigured() { return {}; }

    bool isConfigured() const { return state == State::configured; }
    bool operator==(const WatchFolderStatus &) const = default;
};

} // namespace Corvane
