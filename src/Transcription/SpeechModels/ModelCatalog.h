#pragma once

#include "Platform/ComponentError.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace Corvane {

// The variants that can be installed. Conformers never throw in practice: a
// failed hub listing falls back to the curated list.
class ModelCatalog
{
public:
    virtual ~ModelCatalog() = default;
    virtual QCoro::Task<std::vector<ModelCatalogEntry>> availableModels() = 0;
    virtual QCoro::Task<std::optional<ModelCatalogEntry>> recommendedDefault() = 0;
};

enum class ModelCatalogErrorCode { fetchFailed };

// The hub listing could not be fetched or read.
class ModelCatalogError : public ComponentError<ModelCatalogErrorCode>
{
public:
    using Code = ModelCatalogErrorCode;
    explicit ModelCatalogError(const QString &message)
        : ComponentError(Code::fetchFailed, message, ErrorDomain::download)
    {
    }
};

// The curated list, in its significant order: filtered results keep it, and
// the recommended default is its first flagged entry.
const std::vector<ModelCatalogEntry> &curatedCatalog();

// The first recommended entry of a list, if any.
std::optional<ModelCatalogEntry> firstRecommended(const std::vector<ModelCatalogEntry> &entries);

} // namespace Corvane
