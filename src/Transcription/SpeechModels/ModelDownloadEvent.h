#pragma once

#include "Platform/AsyncChannel.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace Corvane {

// What happens to one download, in order: started, any number of progress
// fractions (0–1; a resumed download starts at what it already has), then exactly one of completed (the installed folder),
// failed (a message for the user) or cancelled.
namespace ModelDownload {
struct Started
{
    bool operator==(const Started &) const = default;
};
struct Progress
{
    double fraction = 0.0;
    // The speed over the last seconds and the time the rest takes at it;
    // 0 and nothing while unknown.
    double bytesPerSecond = 0.0;
    std::optional<double> secondsRemaining{};
    bool operator==(const Progress &) const = default;
};
struct Completed
{
    QUrl folder;
    bool operator==(const Completed &) const = default;
};
struct Failed
{
    QString message;
    // The bytes so far are kept: downloading the variant again carries on from them.
    bool resumable = false;
    bool operator==(const Failed &) const = default;
};
struct Cancelled
{
    bool operator==(const Cancelled &) const = default;
};
} // namespace ModelDownload

using ModelDownloadEvent = std::variant<ModelDownload::Started, ModelDownload::Progress, ModelDownload::Completed,
                                        ModelDownload::Failed, ModelDownload::Cancelled>;

inline bool isTerminal(const ModelDownloadEvent &event)
{
    return std::holds_alternative<ModelDownload::Completed>(event)
        || std::holds_alternative<ModelDownload::Failed>(event)
        || std::holds_alternative<ModelDownload::Cancelled>(event);
}

using ModelDownloadStream = AsyncChannel<ModelDownloadEvent>;

} // namespace Corvane
