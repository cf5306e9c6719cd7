#pragma once

#include "Platform/ComponentError.h"
#include "Platform/TextFormat.h"

#include <QUuid>

namespace Corvane {

enum class WatchedFoldersErrorCode { duplicateFolder };

// The folder is in the list already (after resolving links): `existingID` is
// the entry that holds it.
class WatchedFoldersError : public ComponentError<WatchedFoldersErrorCode>
{
public:
    explicit WatchedFoldersError(const QUuid &existingID)
        : ComponentError(WatchedFoldersErrorCode::duplicateFolder,
                         QStringLiteral("The folder is watched already (%1).").arg(uuidText(existingID)),
                         ErrorDomain::storage)
        , m_existingID(existingID)
    {
    }

    const QUuid &existingID() const { return m_existingID; }

private:
    QUuid m_existingID;
};

} // namespace Corvane
