#pragma once

#include "Transcription/SpeechModels/ModelDownloader.h"
#include "Transcription/SpeechModels/ModelDownloadPart.h"
#include "Transcription/SpeechModels/TransferRate.h"

#include <QByteArray>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace Corvane {

class HttpSession;

// Downloads a variant's ggml file from the model hub into a staging folder
// under the models root, checks it (its length, the hub's SHA-256 where it
// lists one, its form), and only then moves it into the variant folder
// (replacing an earlier install by rename). A working install is never lost
// to a bad re-download, and a partial file never counts as installed.
//
// A transfer that breaks resumes where it stopped with a range request, a few
// times within one download and across downloads (an app quit and started
// again finds its bytes in the staging folder); a hub that ignores ranges, or
// whose file changed, sends the whole file and the download starts cleanly
// from nothing. A cancelled or rejected download removes its staging folder.
class LocalWhisperModelDownloader final : public ModelDownloader
{
public:
    struct Options
    {
        // The transfer is abandoned when the hub sends nothing for this long.
        int stallTimeoutMs = 60000;
        // Transfers one download makes in all: the first and its resumes
        // after a connection broke mid-file.
        int attempts = 4;
    };

    LocalWhisperModelDownloader(std::shared_ptr<HttpSession> session, QUrl hubBaseURL, QUrl modelsRoot,
                                Options options);
    LocalWhisperModelDownloader(std::shared_ptr<HttpSession> session, QUrl hubBaseURL, QUrl modelsRoot)
        : LocalWhisperModelDownloader(std::move(session), std::move(hubBaseURL), std::move(modelsRoot), Options{})
    {
    }

    // A session for model files: gigabytes in one answer, over hours.
    static std::shared_ptr<HttpSession> makeSession();

    ModelDownloadStream download(const ModelCatalogEntry &entry) override;

    const QUrl &modelsRoot() const { return m_modelsRoot; }

    // Removes a path (file or folder) if present; logs, never throws.
    static void wipeIfExists(const QString &path);

private:
    struct Job;
    struct Attempt;
    static QCoro::Task<> run(std::shared_ptr<Job> job);
    // One transfer into the part, resuming after the bytes it holds.
    static QCoro::Task<Attempt> transfer(Job &job, ModelDownloadPart &part, TransferRate &rate);
    static QCoro::Task<std::optional<QByteArray>> listedChecksum(const Job &job);

    std::shared_ptr<HttpSession> m_session;
    QUrl m_hubBaseURL;
    QUrl m_modelsRoot;
    Options m_options;
};

} // namespace Corvane
