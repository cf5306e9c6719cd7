/*
 * Starts a capture of system audio, stops it at once and deletes the file it made. The recorder
 * lives only for this one call, and a failure of either step is logged and ends the coroutine
 * normally.
 */
#include "Recording/SystemAudioConsentPrimer.h"

#include "Recording/AudioRecorder.h"
#include "Recording/RecorderError.h"

#include <QFile>

namespace Corvane {

RealSystemAudioConsentPrimer::RealSystemAudioConsentPrimer(RecorderFactory makeRecorder)
    : m_makeRecorder(std::move(makeRecorder))
    , m_log(Logger::make(QStringLiteral("SystemAudioConsentPrimer")))
{
}

QCoro::Task<void> RealSystemAudioConsentPrimer::prime()
{
    std::unique_ptr<AudioRecorder> recorder = m_makeRecorder();
    // Shared by both steps, so a failed start and a failed stop look the same to the caller.
    const auto nonFatal = [this](const std::exception &error) {
        m_log.info(u"System-audio consent prime did not complete (%1) — the consent will surface on the first real "
                   u"recording instead. This is non-fatal.",
                   pub(errorTextForm(error)));
    };
    try {
        co_await recorder->start(AudioCaptureSource::systemAudio);
    } catch (const std::exception &error) {
        nonFatal(error);
        // After a failed start there is no capture to stop, so stop() is not called.
        co_return;
    }
    QUrl url;
    try {
        url = co_await recorder->stop();
    } catch (const std::exception &error) {
        nonFatal(error);
        co_return;
    }
    // The file's location is known only from a successful stop(), so removal has to come last.
    QFile::remove(url.toLocalFile());
    m_log.info(u"Primed system-audio consent during onboarding — throwaway capture started, stopped, and its file "
               u"removed.");
}

} // namespace Corvane
