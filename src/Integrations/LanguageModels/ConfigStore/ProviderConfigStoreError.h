#pragma once

// Why a provider configuration store operation failed: the record store could
// not be read or written (its description), or the record to delete is not
// stored (its id). Compared by case and payload.

#include "Platform/ComponentError.h"

#include <QUuid>

namespace Corvane {

enum class ProviderConfigStoreErrorCode {
    persistenceFailed,
    notFound,
};

class ProviderConfigStoreError : public ComponentError<ProviderConfigStoreErrorCode>
{
public:
    using Code = ProviderConfigStoreErrorCode;

    static ProviderConfigStoreError persistenceFailed(const QString &description)
    {
        return ProviderConfigStoreError(Code::persistenceFailed, description, QUuid(), ErrorKind::storageWriteFailed);
    }
    static ProviderConfigStoreError notFound(const QUuid &id)
    {
        return ProviderConfigStoreError(
            Code::notFound,
            QStringLiteral("No provider configuration %1 is stored.").arg(id.toString(QUuid::WithoutBraces).toUpper()),
            id, ErrorKind::storageReadFailed);
    }

    // The id of notFound (null for persistenceFailed).
    const QUuid &id() const { return m_id; }

    bool operator==(const ProviderConfigStoreError &other) const
    {
        return code() == other.code() && message() == other.message() && m_id == other.m_id;
    }

private:
    ProviderConfigStoreError(Code code, const QString &message, const QUuid &id, ErrorKind kind)
        : ComponentError(code, message, ErrorDomain::storage, kind)
        , m_id(id)
    {
    }
    QUuid m_id;
};

} // namespace Corvane
