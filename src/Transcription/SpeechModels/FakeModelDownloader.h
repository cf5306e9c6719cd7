#pragma once

#include "Transcription/SpeechModels/ModelDownloader.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace Corvane {

// Demo build: a timed simulation in five progress steps; creates no files.
// Its completed folder is <temp>/fake-models/<variant>.
class FakeModelDownloader final : public ModelDownloader
{
public:
    explicit FakeModelDownloader(std::chrono::milliseconds simulatedDuration = std::chrono::seconds(2))
        : m_simulatedDuration(simulatedDuration)
    {
    }

    ModelDownloadStream download(const ModelCatalogEntry &entry) override;

private:
    static QCoro::Task<> run(QString variantID, std::chrono::milliseconds step, ModelDownloadStream stream,
                             std::shared_ptr<CancellationSource> cancellation, std::weak_ptr<InFlight> inFlight);

    std::chrono::milliseconds m_simulatedDuration;
};

} // namespace Corvane
