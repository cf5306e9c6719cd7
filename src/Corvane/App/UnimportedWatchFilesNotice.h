#pragma once

// Tells the user about the watched files the start-up import of the watch
// helper's spool could not bring into the library: one desktop notification
// naming each file (at most five, then how many more) with the reason, and
// saying which are tried again at the next start. Nothing is shown when every
// file was imported. A notification that cannot be shown is logged; the
// files' entries are kept either way.

#include "Integrations/WatchFolders/SpoolDrainReport.h"
#include "Platform/Notifications/NotificationRequest.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Corvane {

class NotificationCenter;

struct UnimportedWatchFilesNotice
{
    static inline const QString category = QStringLiteral("watch.unimported");
    static constexpr int listedFiles = 5;

    // The notification for `report`; none when nothing is left unimported.
    static std::optional<NotificationRequest> request(const SpoolDrainReport &report);
    // Logs the files and posts the notification (when there is a centre).
    static QCoro::Task<void> tell(std::shared_ptr<NotificationCenter> center, SpoolDrainReport report);
};

} // namespace Corvane
