/*
 * Turns the list of active recordings into a held or released inhibitor, and a system shutdown
 * into the application's own quit.
 */
#include "Corvane/App/RecordingShutdownGuard.h"

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Platform/Logging/Logger.h"

#include <algorithm>

namespace Corvane {

RecordingShutdownGuard::RecordingShutdownGuard(ActiveRecordingsCoordinator &recordings,
                                               std::unique_ptr<ShutdownInhibitor> inhibitor, std::function<void()> quit,
                                               QObject *parent)
    : QObject(parent)
    , m_recordings(recordings)
    , m_inhibitor(std::move(inhibitor))
    , m_quit(std::move(quit))
{
    connect(&m_recordings, &ActiveRecordingsCoordinator::recordingsChanged, this, &RecordingShutdownGuard::follow);
    // The inhibitor is dereferenced here and in follow(), so it must not be null; the quit
    // function may be empty.
    connect(m_inhibitor.get(), &ShutdownInhibitor::aboutToEnd, this, [this](bool shutdown) {
        if (!shutdown)
            return; // the capture goes on after the machine wakes
        Logger::make(QStringLiteral("App")).info(u"The system shuts down while recording: quitting, keeping it");
        if (m_quit)
            m_quit();
    });
    // Captures already in the list when the guard is built would otherwise go unnoticed until the
    // next change.
    follow();
}

RecordingShutdownGuard::~RecordingShutdownGuard() = default;

void RecordingShutdownGuard::follow()
{
    // The whole list is judged afresh each time: one transcribing and one paused entry give true,
    // transcribing entries alone give false, and so does an empty list.
    const auto &list = m_recordings.recordings();
    const bool capturing = std::any_of(list.begin(), list.end(), [](const ActiveRecordingDescriptor &recording) {
        return recording.state.kind != ActiveRecordingDescriptor::State::Kind::transcribing;
    });
    //% "A recording is being made"
    m_inhibitor->setHeld(capturing, qtTrId("session.inhibitor.recording"));
}

} // namespace Corvane

#include "moc_RecordingShutdownGuard.cpp"
