/*
 * Turns dictation state changes and microphone levels into what a small overlay shows. A status
 * signal updates m_kind, from which caption() and accessibilityValue() derive their text, while a
 * coroutine started in the constructor passes decibel values through addLevel() into m_levels, the
 * window that bars() pads to a fixed length. The destructor cancels the token the coroutine waits
 * on.
 */
#include "Corvane/Screens/LiveDictation/LiveDictationOverlayViewModel.h"

#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Recording/AudioRecorder.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

qreal LiveDictationOverlayViewModel::normalisedLevel(float decibels)
{
    // Tested first because comparisons with NaN are false, so std::clamp would hand it through
    // unchanged.
    if (std::isnan(decibels))
        return 0;
    // -15 dB gives 45 / 60 = 0.75; -80 dB is held at 0 and +6 dB at 1.
    return std::clamp((qreal(decibels) + 60) / 60, qreal(0), qreal(1));
}

const char *LiveDictationOverlayViewModel::captionId(DictationState::Kind kind)
{
    switch (kind) {
    case DictationState::Kind::idle:
    case DictationState::Kind::recording:
        return nullptr;
    case DictationState::Kind::transcribing:
        //% "Transcribing…"
        return QT_TRID_NOOP("dictation.liveOverlay.transcribing");
    case DictationState::Kind::pasting:
        //% "Pasting…"
        return QT_TRID_NOOP("dictation.liveOverlay.pasting");
    case DictationState::Kind::completed:
        //% "Done"
        return QT_TRID_NOOP("dictation.liveOverlay.completed");
    case DictationState::Kind::failed:
        //% "Dictation failed"
        return QT_TRID_NOOP("dictation.liveOverlay.failed");
    }
    return nullptr;
}

LiveDictationOverlayViewModel::LiveDictationOverlayViewModel(const LiveDictationStatus &status,
                                                             std::shared_ptr<AudioRecorder> recorder, QObject *parent)
    : ViewModel(parent)
    , m_status(status)
    , m_kind(status.currentState().kind)
{
    connect(&m_status, &LiveDictationStatus::currentStateChanged, this, [this] {
        const DictationState::Kind kind = m_status.currentState().kind;
        if (kind == m_kind)
            return;
        // Compared before m_kind is overwritten. Going from idle to recording changes the kind but
        // not the caption, as both have none, so no signal is sent.
        const bool captionMoves = captionId(kind) != captionId(m_kind);
        m_kind = kind;
        if (captionMoves)
            Q_EMIT captionChanged();
    });
    if (recorder)
        consumeLevels(QPointer<LiveDictationOverlayViewModel>(this), recorder->levels(), m_levelLoop.token());
}

LiveDictationOverlayViewModel::~LiveDictationOverlayViewModel()
{
    m_levelLoop.cancel();
}

QString LiveDictationOverlayViewModel::caption() const
{
    const char *id = captionId(m_kind);
    return id ? qtTrId(id) : QString();
}

QString LiveDictationOverlayViewModel::accessibilityValue() const
{
    if (const char *id = captionId(m_kind))
        return qtTrId(id);
    //% "Listening"
    return qtTrId("dictation.liveOverlay.recording");
}

QList<qreal> LiveDictationOverlayViewModel::bars() const
{
    // addLevel() trims m_levels to barCount, so this size cannot go negative. Two levels give four
    // zeros followed by the two.
    QList<qreal> bars(barCount - qsizetype(m_levels.size()), 0.0);
    bars.append(QList<qreal>(m_levels.begin(), m_levels.end()));
    return bars;
}

void LiveDictationOverlayViewModel::addLevel(float decibels)
{
    m_levels.push_back(normalisedLevel(decibels));
    while (m_levels.size() > std::size_t(barCount))
        m_levels.pop_front();
    Q_EMIT barsChanged();
}

// Static and given a QPointer because the view model may be destroyed while the coroutine is
// suspended; self is therefore tested again after each wait, before it is used.
QCoro::Task<void> LiveDictationOverlayViewModel::consumeLevels(QPointer<LiveDictationOverlayViewModel> self,
                                                               AsyncChannel<float> levels, CancellationToken token)
{
    while (true) {
        auto receiving = levels.next(token);
        const std::optional<float> level = co_await std::move(receiving);
        if (!level || token.isCancelled() || !self)
            co_return;
        self->addLevel(*level);
    }
}

} // namespace Corvane

#include "moc_LiveDictationOverlayViewModel.cpp"
