#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class StoreErrorCode {
    cannotOpen,       // the file cannot be opened or created (permissions, a folder in the way)
    notAStore,        // the file is not a SQLite database, or not one of ours
    damaged,          // a database of ours that fails its integrity check (truncated, overwritten)
    newerVersion,     // written by a later schema version than this build knows
    unknownVersion,   // a version that the migration plan does not list
    migrationFailed,  // bringing an older store up to date failed; the store is unchanged
    saveFailed,       // the save's transaction failed and was rolled back
    savingNotAllowed, // the container was configured read-only
    queryFailed,      // a fetch failed
};

// Every failure of the record store: opening, validating, migrating, saving
// and fetching. The message names the store file where there is one.
class StoreError : public ComponentError<StoreErrorCode>
{
public:
    using Code = StoreErrorCode;

    StoreError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::storage, kindFor(code))
    {
    }

private:
    static ErrorKind kindFor(Code code)
    {
        return code == Code::saveFailed || code == Code::savingNotAllowed ? ErrorKind::storageWriteFailed
                                                                          : ErrorKind::storageReadFailed;
    }
};

} // namespace Corvane
