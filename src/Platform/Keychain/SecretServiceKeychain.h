#pragma once

#include "Platform/Keychain/SecretServiceError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Corvane {

// Synchronous access to the user's default Secret Service collection. Items
// use a schema named after the service, with two string attributes:
// "service" (the service name) and "account". One item per account; the item
// data is stored verbatim (no framing, no terminator).
//
// Every call talks D-Bus and may block, so callers run it off the main thread.
// All failures throw SecretServiceError; absence is never a failure.
class SecretServiceKeychain
{
public:
    explicit SecretServiceKeychain(const QString &service);
    ~SecretServiceKeychain();

    SecretServiceKeychain(const SecretServiceKeychain &) = delete;
    SecretServiceKeychain &operator=(const SecretServiceKeychain &) = delete;

    const QString &service() const;

    // Creates the account's item or replaces its data; a failure leaves the
    // previous item as it was.
    void store(const QString &account, const QByteArray &data, const QString &label);

    // The item's raw data, or nothing when the account has no item.
    std::optional<QByteArray> lookup(const QString &account);

    // Removes the account's item; true when one was removed.
    bool clear(const QString &account);

    // The account attribute of every item under the service, in the order
    // the Secret Service returns them. Items without an account are skipped.
    QStringList accounts();

private:
    struct Schema;
    std::unique_ptr<Schema> m_schema;
};

} // namespace Corvane
