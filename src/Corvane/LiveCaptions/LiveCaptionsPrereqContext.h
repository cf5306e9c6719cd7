#pragma once

#include <QString>

namespace Corvane {

// Why the captions prerequisite window is shown.
struct LiveCaptionsPrereqContext
{
    enum class Kind { missingModel, unsupportedHost, micPermissionRequired };

    Kind kind = Kind::unsupportedHost;
    QString variantID; // missingModel: the streaming model to install

    static LiveCaptionsPrereqContext missingModel(QString variantID)
    {
        return {Kind::missingModel, std::move(variantID)};
    }
    static LiveCaptionsPrereqContext unsupportedHost() { return {Kind::unsupportedHost, {}}; }
    static LiveCaptionsPrereqContext micPermissionRequired() { return {Kind::micPermissionRequired, {}}; }

    bool operator==(const LiveCaptionsPrereqContext &) const = default;
};

} // namespace Corvane
