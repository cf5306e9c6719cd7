#pragma once

#include "Platform/Cancellation.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelDownloadEvent.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace Corvane {

// Installs model variants. Each download reports on its own stream; a
// consumer that stops reading cancels it. At most three run at once, and one
// variant never downloads twice at the same time.
class ModelDownloader
{
public:
    static constexpr int concurrencyCap = 3;
    // The exact message of a refusal over the cap; callers match on it.
    static inline const QString overCapMessage = QStringLiteral("over-cap");

    virtual ~ModelDownloader() = default;

    // Returns at once; the work runs in the background.
    virtual ModelDownloadStream download(const ModelCatalogEntry &entry) = 0;
    // Cancels that variant's running download; nothing when none runs.
    void cancel(const QString &variantID);
    QStringList activeDownloads() const;

protected:
    // The running downloads, shared with their tasks so that a task can drop
    // its entry after the downloader is gone.
    struct InFlight
    {
        QMap<QString, std::shared_ptr<CancellationSource>> byVariant;
    };

    // Refuses over the cap or for a variant already running (a failed event on
    // a finished stream), else registers the variant, sends started and ties
    // the stream's reader to cancellation. Answers the cancellation source of
    // an accepted download.
    std::shared_ptr<CancellationSource> admit(const QString &variantID, const ModelDownloadStream &stream);
    static void finishDownload(const std::weak_ptr<InFlight> &inFlight, const QString &variantID,
                               const std::shared_ptr<CancellationSource> &source);

    std::shared_ptr<InFlight> m_inFlight = std::make_shared<InFlight>();
};

} // namespace Corvane
