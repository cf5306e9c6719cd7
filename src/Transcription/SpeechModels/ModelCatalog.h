#pragma once

#include "Transcription/SpeechModels/ModelCatalogEntry.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>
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

class ModelCatalogError : public std::runtime_error
{
public:
    enum class Code { fetchFailed };
    explicit ModelCatalogError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    Code code() const { return Code::fetchFailed; }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The curated list, in its significant order: filtered results keep it, and
// the recommended default is its first flagged entry.
const std::vector<ModelCatalogEntry> &curatedCatalog();

// The first recommended entry of a list, if any.
std::optional<ModelCatalogEntry> firstRecommended(const std::vector<ModelCatalogEntry> &entries);

} // namespace Corvane
