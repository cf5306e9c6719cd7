/*
 * Keeps the table of running downloads, with one cancellation source per variant. admit() adds an
 * entry, cancel() only signals its source, and finishDownload() takes it out, so a cancelled
 * download holds its place under the cap until its finishDownload() call.
 */
#include "Transcription/SpeechModels/ModelDownloader.h"

namespace Corvane {

void ModelDownloader::cancel(const QString &variantID)
{
    if (const auto source = m_inFlight->byVariant.value(variantID))
        source->cancel();
}

QStringList ModelDownloader::activeDownloads() const
{
    return m_inFlight->byVariant.keys();
}

std::shared_ptr<CancellationSource> ModelDownloader::admit(const QString &variantID, const ModelDownloadStream &stream)
{
    // The cap is tested before the duplicate: with three running, asking again for one of them
    // answers overCapMessage.
    if (m_inFlight->byVariant.size() >= concurrencyCap) {
        stream.send(ModelDownload::Failed{overCapMessage});
        stream.finish();
        return nullptr;
    }
    if (m_inFlight->byVariant.contains(variantID)) {
        stream.send(ModelDownload::Failed{QStringLiteral("%1 is already downloading.").arg(variantID)});
        stream.finish();
        return nullptr;
    }
    auto source = std::make_shared<CancellationSource>();
    m_inFlight->byVariant.insert(variantID, source);
    stream.send(ModelDownload::Started{});
    // A consumer that stops listening cancels the download.
    std::weak_ptr<CancellationSource> weakSource = source;
    stream.setOnReaderGone([weakSource] {
        if (const auto s = weakSource.lock())
            s->cancel();
    });
    return source;
}

void ModelDownloader::finishDownload(const std::weak_ptr<InFlight> &inFlight, const QString &variantID,
                                     const std::shared_ptr<CancellationSource> &source)
{
    const auto state = inFlight.lock();
    // The source must match too, so a late call for an ended download can't drop a newer one of
    // the same variant.
    if (state && state->byVariant.value(variantID) == source)
        state->byVariant.remove(variantID);
}

} // namespace Corvane
