#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class ModelStoreErrorCode {
    notFound,          // the model has no row in the index
    persistenceFailed, // reading or saving the record store failed
    duplicateVariant,  // the variant already has a row
};

// Failures of the installed-model index. For notFound and duplicateVariant
// `detail()` is the variant id; for persistenceFailed it is the store's
// description of what went wrong.
class ModelStoreError : public ComponentError<ModelStoreErrorCode>
{
public:
    using Code = ModelStoreErrorCode;

    static ModelStoreError notFound(const QString &variantID)
    {
        return {Code::notFound, variantID,
                QStringLiteral("The model %1 is not in the list of installed models.").arg(variantID)};
    }
    static ModelStoreError persistenceFailed(const QString &description)
    {
        return {Code::persistenceFailed, description,
                QStringLiteral("The list of installed models could not be saved or read: %1").arg(description)};
    }
    static ModelStoreError duplicateVariant(const QString &variantID)
    {
        return {Code::duplicateVariant, variantID, QStringLiteral("The model %1 is already installed.").arg(variantID)};
    }

    const QString &detail() const noexcept { return m_detail; }

private:
    ModelStoreError(Code code, QString detail, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage,
                         code == Code::persistenceFailed ? std::optional(ErrorKind::storageWriteFailed) : std::nullopt)
        , m_detail(std::move(detail))
    {
    }

    QString m_detail;
};

} // namespace Corvane
