#pragma once

// The live dictation overlay: the small capsule hotkey dictation shows while
// a take runs. It follows the shared dictation status (a caption once the
// take has left the recording stage) and meters the microphone recorder's
// input levels on six bars. Made each time the overlay window opens; the
// level loop ends with it. Main thread.
//
// - A level x in dBFS becomes (x + 60) / 60 clamped to 0…1 (not a number: 0).
// - The newest six levels are kept, oldest first; the meter's bars show them
//   right-aligned (missing levels are 0 on the left).
// - The caption by state: none while idle or recording, else the
//   transcribing, pasting, completed or failed text.

#include "Integrations/Hotkeys/DictationState.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>

namespace Corvane {

class AudioRecorder;
class LiveDictationStatus;

class LiveDictationOverlayViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live dictation window")
    // The text under the capsule; empty while there is none.
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged FINAL)
    // What assistive technologies read as the overlay's value: the caption,
    // or the recording text while there is none.
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY captionChanged FINAL)
    // The meter's bars, left to right, each 0…1 (always barCount values).
    Q_PROPERTY(QList<qreal> bars READ bars NOTIFY barsChanged FINAL)

public:
    static constexpr int barCount = 6;

    // A level in dBFS on the meter's 0…1 scale.
    static qreal normalisedLevel(float decibels);
    // The caption's text id for a state; null for none.
    static const char *captionId(DictationState::Kind kind);

    // `status` must outlive the view model; `recorder` may be null (no meter).
    LiveDictationOverlayViewModel(const LiveDictationStatus &status, std::shared_ptr<AudioRecorder> recorder,
                                  QObject *parent = nullptr);
    ~LiveDictationOverlayViewModel() override;

    QString caption() const;
    QString accessibilityValue() const;
    QList<qreal> bars() const;

Q_SIGNALS:
    void captionChanged();
    void barsChanged();

private:
    void addLevel(float decibels);
    static QCoro::Task<void> consumeLevels(QPointer<LiveDictationOverlayViewModel> self, AsyncChannel<float> levels,
                                           CancellationToken token);

    const LiveDictationStatus &m_status;
    DictationState::Kind m_kind;
    std::deque<qreal> m_levels;
    CancellationSource m_levelLoop;
};

} // namespace Corvane
