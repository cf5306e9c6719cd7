#pragma once

// Decides when the main window shows its memory-pressure notice and for how
// long. Warning and critical levels present the notice (normal never does);
// a presentation starts a quiet period (60 s, measured from its start on the
// monotonic clock, compared strictly) during which further levels change
// nothing, and the notice hides itself 3 s after it was presented. The
// critical hook runs for every critical level, quiet period or not.
//
// observe() replaces any earlier observation (the quiet period carries
// over); stop() ends the observation and a pending hide but leaves a shown
// notice shown. Destroying the view model ends both. Main thread.

#include "Diagnostics/MemoryPressureLevel.h"
#include "Platform/AsyncChannel.h"
#include "Corvane/Shell/ToastViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace Corvane {

class MemoryPressureToastViewModel : public Corvane::ToastViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Level level READ level NOTIFY levelChanged FINAL)

public:
    enum class Level { Normal, Warning, Critical };
    Q_ENUM(Level)

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    struct Timing
    {
        std::chrono::milliseconds quietPeriod{60'000};
        std::chrono::milliseconds displayTime{3'000};
        Clock now = [] { return std::chrono::steady_clock::now(); };
    };

    explicit MemoryPressureToastViewModel(QObject *parent = nullptr);
    explicit MemoryPressureToastViewModel(Timing timing, QObject *parent = nullptr);
    ~MemoryPressureToastViewModel() override;

    Level level() const { return m_level; }

    void observe(AsyncChannel<MemoryPressureLevel> levels, std::function<void()> onCritical = {});
    void handle(MemoryPressureLevel level);
    void stop();

Q_SIGNALS:
    void levelChanged();

private:

    Timing m_timing;
    Level m_level = Level::Warning;
    std::optional<std::chrono::steady_clock::time_point> m_lastPresentedAt;
    std::function<void()> m_onCritical;
    std::optional<CancellationSource> m_observation;
};

} // namespace Corvane
