#pragma once

#include <QString>

namespace Corvane {

// Why the quick-dictate prerequisite window is shown.
struct QuickDictatePrereqContext
{
    enum class Kind { missingModel, cloudPreviewUnavailable, unsupportedHost, micPermissionRequired, failed };

    Kind kind = Kind::unsupportedHost;
    QString variantID; // missingModel: the streaming model to install
    QString engineID;  // cloudPreviewUnavailable: the cloud dictation engine
    QString failure;   // failed: what went wrong, as the user reads it

    static QuickDictatePrereqContext missingModel(QString variantID)
    {
        return {Kind::missingModel, std::move(variantID), {}, {}};
    }
    static QuickDictatePrereqContext cloudPreviewUnavailable(QString engineID)
    {
        return {Kind::cloudPreviewUnavailable, {}, std::move(engineID), {}};
    }
    static QuickDictatePrereqContext unsupportedHost() { return {Kind::unsupportedHost, {}, {}, {}}; }
    static QuickDictatePrereqContext micPermissionRequired() { return {Kind::micPermissionRequired, {}, {}, {}}; }
    // The check itself failed (the speech models could not be read).
    static QuickDictatePrereqContext failed(QString failure) { return {Kind::failed, {}, {}, std::move(failure)}; }

    bool operator==(const QuickDictatePrereqContext &) const = default;
};

} // namespace Corvane
