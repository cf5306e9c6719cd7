#pragma once

#include <QString>

namespace Corvane {

// Why the quick-dictate prerequisite window is shown.
struct QuickDictatePrereqContext
{
    enum class Kind { missingModel, cloudPreviewUnavailable, unsupportedHost, micPermissionRequired };

    Kind kind = Kind::unsupportedHost;
    QString variantID; // missingModel: the streaming model to install
    QString engineID;  // cloudPreviewUnavailable: the cloud dictation engine

    static QuickDictatePrereqContext missingModel(QString variantID)
    {
        return {Kind::missingModel, std::move(variantID), {}};
    }
    static QuickDictatePrereqContext cloudPreviewUnavailable(QString engineID)
    {
        return {Kind::cloudPreviewUnavailable, {}, std::move(engineID)};
    }
    static QuickDictatePrereqContext unsupportedHost() { return {Kind::unsupportedHost, {}, {}}; }
    static QuickDictatePrereqContext micPermissionRequired() { return {Kind::micPermissionRequired, {}, {}}; }

    bool operator==(const QuickDictatePrereqContext &) const = default;
};

} // namespace Corvane
