#pragma once

// A provider configuration that cannot be built from what the user stored: a
// base URL (or, for the model-in-the-path kinds, a model identifier) that does
// not make a valid http(s) address. No configuration is made then, so no
// request (and no key) goes anywhere; the caller reports the provider as
// unavailable with this reason. The message never holds the address or a key.

#include "Platform/ComponentError.h"

namespace Corvane {

enum class CloudProviderConfigErrorCode { invalidBaseURL, invalidModelID };

class CloudProviderConfigError : public ComponentError<CloudProviderConfigErrorCode>
{
public:
    explicit CloudProviderConfigError(CloudProviderConfigErrorCode code)
        : ComponentError(code,
                         code == CloudProviderConfigErrorCode::invalidBaseURL
                             ? QStringLiteral("invalid base URL")
                             : QStringLiteral("model identifier does not form a valid URL"),
                         ErrorDomain::integration)
    {
    }
};

} // namespace Corvane
