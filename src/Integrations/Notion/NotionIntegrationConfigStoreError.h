#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class NotionIntegrationConfigStoreErrorCode {
    persistenceFailed, // reading or saving the store failed; the message is the store's description
    tooManyConfigs,    // another configuration (another id) is already stored
};

class NotionIntegrationConfigStoreError : public ComponentError<NotionIntegrationConfigStoreErrorCode>
{
public:
    using Code = NotionIntegrationConfigStoreErrorCode;

    static NotionIntegrationConfigStoreError persistenceFailed(const QString &description)
    {
        return NotionIntegrationConfigStoreError(Code::persistenceFailed, description);
    }
    static NotionIntegrationConfigStoreError tooManyConfigs()
    {
        return NotionIntegrationConfigStoreError(Code::tooManyConfigs,
                                                 QStringLiteral("A Notion configuration is already stored."));
    }

private:
    NotionIntegrationConfigStoreError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::storage, ErrorKind::storageWriteFailed)
    {
    }
};

} // namespace Corvane
