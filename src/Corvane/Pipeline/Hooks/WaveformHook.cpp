/*
 * Fills in the waveform of the transcript's recording if it has none. The run goes from recording
 * to bookmark to local file path, has the extractor read that file, then stores the peaks and
 * saves the model context. A step with nothing to work on ends the run with at most a debug line;
 * an exception from the extraction or the save is logged as an error and goes no further.
 */
#include "Corvane/Pipeline/Hooks/WaveformHook.h"

#include "Integrations/Media/WaveformExtractor.h"
#include "Models/Recording.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Recording/RecordingBookmark.h"

namespace Corvane {

namespace {

const Logger &waveformHookLog()
{
    static const auto log = Logger::make(QStringLiteral("WaveformHook"));
    return log;
}

} // namespace

WaveformHook::WaveformHook(WaveformExtractor &extractor, QString recordingsDirectory)
    : m_extractor(extractor)
    , m_recordingsDirectory(std::move(recordingsDirectory))
{
}

// None stands for two cases: no bookmark is stored, or it does not resolve to a local file. Only
// the second is logged here; run() logs its own line for both.
std::optional<QString> WaveformHook::resolveAudioPath(const Recording &recording) const
{
    const std::optional<QByteArray> bookmark = recording.audioFileURL();
    if (!bookmark)
        return std::nullopt;
    const auto url = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(m_recordingsDirectory));
    if (!url || !url->isLocalFile()) {
        waveformHookLog().debug(u"WaveformHook.resolveAudioURL: bookmark resolve failed");
        return std::nullopt;
    }
    return url->toLocalFile();
}

QCoro::Task<void> WaveformHook::run(PostTranscribeContext context)
{
    // A reference into `context`, which is a by-value parameter and so lives in the coroutine
    // frame across the wait below. A transcript may have no recording.
    const auto &recording = context.recording;
    if (!recording)
        co_return;
    const QString recordingID = uuidText(recording->id());
    if (recording->waveformPeaks()) {
        waveformHookLog().debug(u"Waveform hook skipped: peaks already present on %1.", pub(recordingID));
        co_return;
    }
    const std::optional<QString> path = resolveAudioPath(*recording);
    if (!path) {
        waveformHookLog().debug(u"Waveform hook skipped: no resolvable audio URL on %1.", pub(recordingID));
        co_return;
    }
    std::optional<QString> failure;
    bool typed = false;
    qsizetype stored = 0;
    try {
        auto extracting = m_extractor.extractPeaks(*path, peakCount);
        const QByteArray peaks = co_await std::move(extracting);
        recording->setWaveformPeaks(peaks);
        context.modelContext->save();
        // Set after the save, so the closing log line reports only peaks that were saved.
        stored = peaks.size();
    } catch (const WaveformError &error) {
        // This handler must stay above the general one, which would otherwise take a WaveformError
        // first and lose the distinction.
        typed = true;
        failure = errorDescription(error);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        waveformHookLog().error(typed ? QStringView(u"Waveform hook (typed) failed: %1")
                                      : QStringView(u"Waveform hook failed: %1"),
                                pub(*failure));
        co_return;
    }
    waveformHookLog().info(u"Waveform hook stored %1 peaks for recording %2.", pub(stored), pub(recordingID));
}

} // namespace Corvane
