#pragma once

#include "Transcription/SpeechModels/ModelCatalog.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace Corvane {

class HttpSession;

// The curated list narrowed to the variants whose ggml file the hub lists.
// Whenever a listing fails, or leaves nothing, the answer is the curated list.
class LocalWhisperModelCatalog final : public ModelCatalog
{
public:
    // Names the variant to propose on this machine when no listed variant is
    // flagged recommended.
    using DeviceRecommendation = std::function<QString()>;

    LocalWhisperModelCatalog(std::shared_ptr<HttpSession> session, QUrl hubBaseURL,
                             DeviceRecommendation deviceRecommendation = {}, int timeoutMs = 15000);

    QCoro::Task<std::vector<ModelCatalogEntry>> availableModels() override;
    QCoro::Task<std::optional<ModelCatalogEntry>> recommendedDefault() override;

    // Our own table: the largest variant the machine's memory holds comfortably.
    static QString recommendedVariantForMemory(int physicalMemoryGB);

    // The curated entries whose file appears in the listed names (curated order).
    static std::vector<ModelCatalogEntry> narrow(const QHash<QString, QStringList> &filesByRepo);

private:
    QCoro::Task<QStringList> listRepository(QString repo);

    std::shared_ptr<HttpSession> m_session;
    QUrl m_hubBaseURL;
    DeviceRecommendation m_deviceRecommendation;
    int m_timeoutMs;
};

} // namespace Corvane
