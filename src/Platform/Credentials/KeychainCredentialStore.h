#pragma once

#include "Platform/Credentials/CredentialKey.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

// The one way every feature reaches its secrets. Implementations handle one
// call at a time, in the order the calls were made.
//
// What callers rely on:
//  - a write followed by a retrieve of the same key gives the same text, the
//    empty text included (stored as empty, not as absence);
//  - absence is never an error: retrieve gives nothing, remove succeeds,
//    keys gives an empty list;
//  - values are neither trimmed nor validated;
//  - failures are KeychainError exceptions; callers log them and treat the
//    secret as missing, or show their own message.
class KeychainCredentialStore
{
public:
    virtual ~KeychainCredentialStore() = default;

    // Stores the value under the key, replacing any value it had. A failed
    // write leaves the previous value in place.
    virtual QCoro::Task<void> write(QString value, CredentialKey key) = 0;

    // The stored value, or nothing when the key has none.
    virtual QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) = 0;

    // Removes the key's value; a key without a value is no error.
    virtual QCoro::Task<void> remove(CredentialKey key) = 0;

    // The keys of every stored value, whatever feature wrote them; callers
    // filter by raw value or prefix.
    virtual QCoro::Task<QList<CredentialKey>> keys() = 0;
};

} // namespace Corvane
