#pragma once

#include "Transcription/SpeechModels/ModelDownloader.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace Corvane {

// Downloads a variant's ggml file from the model hub into a staging folder
// under the models root, checks it, and only then moves it into the variant
// folder (replacing an earlier install by rename). A failed, cancelled or
// rejected download removes only its staging folder, so a working install is
// never lost to a bad re-download and a partial file never counts as
// installed. Every attempt starts from nothing (no resume).
class LocalWhisperModelDownloader final : public ModelDownloader
{
public:
    struct Options
    {
        // The transfer is abandoned when the hub sends nothing for this long.
        int stallTimeoutMs = 60000;
    };

    LocalWhisperModelDownloader(QNetworkAccessManager *network, QUrl hubBaseURL, QUrl modelsRoot, Options options);
    LocalWhisperModelDownloader(QNetworkAccessManager *network, QUrl hubBaseURL, QUrl modelsRoot)
        : LocalWhisperModelDownloader(network, std::move(hubBaseURL), std::move(modelsRoot), Options{})
    {
    }

    ModelDownloadStream download(const ModelCatalogEntry &entry) override;

    const QUrl &modelsRoot() const { return m_modelsRoot; }

    // Removes a path (file or folder) if present; logs, never throws.
    static void wipeIfExists(const QString &path);

private:
    struct Job;
    static QCoro::Task<> run(std::shared_ptr<Job> job);
    static QCoro::Task<std::optional<QByteArray>> listedChecksum(const Job &job);

    QPointer<QNetworkAccessManager> m_network;
    QUrl m_hubBaseURL;
    QUrl m_modelsRoot;
    Options m_options;
};

} // namespace Corvane
