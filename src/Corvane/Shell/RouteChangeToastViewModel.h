#pragma once

// Tells the user, while a meeting is being recorded, that a change of the
// audio route paused the recording, then that it resumed. A route-change
// interruption shows "paused" for 4 s (restarted by each further one); a
// "recording" state while the notice is up turns it to "resumed" and hides
// it 1.5 s later; a resumption is never shown on its own. Other states and
// other interruptions change nothing. Main thread.

#include "Platform/AsyncChannel.h"
#include "Corvane/Shell/ToastViewModel.h"
#include "Recording/RecorderState.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace Corvane {

class RouteChangeToastViewModel : public Corvane::ToastViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged FINAL)

public:
    enum class Phase { Paused, Resumed };
    Q_ENUM(Phase)

    struct Timing
    {
        std::chrono::milliseconds paused{4'000};
        std::chrono::milliseconds resumed{1'500};
    };

    explicit RouteChangeToastViewModel(QObject *parent = nullptr);
    explicit RouteChangeToastViewModel(Timing timing, QObject *parent = nullptr);
    ~RouteChangeToastViewModel() override;

    Phase phase() const { return m_phase; }

    // Reads the recorder's states until the stream ends or stop(); replaces
    // an earlier observation.
    void observe(AsyncChannel<RecorderState> states);
    void handle(const RecorderState &state);
    void scheduleDismiss(std::chrono::milliseconds delay);
    // Ends the observation and the pending hide; the notice stays as it is.
    void stop();

Q_SIGNALS:
    void phaseChanged();

private:
    void setPhase(Phase phase);

    Timing m_timing;
    Phase m_phase = Phase::Paused;
    std::optional<CancellationSource> m_observation;
};

} // namespace Corvane
