/*
 * Presents one voice memo flow to QML: properties read their values from the shared VoiceMemoFlow,
 * and the flow's signals are passed on as the page's own. Quick actions call the flow directly,
 * while longer ones go through run() as coroutines that hold a share of the flow, so it can
 * outlive the page. The page adds what the flow does not do itself: the microphone list, the
 * engine picker, link pasting, the schedule sheet, the capture guard and navigation once a memo is
 * transcribed or queued. The constructor makes the connections and the destructor cuts those to
 * objects that may live on.
 */
#include "Corvane/Screens/VoiceMemo/VoiceMemoFlowViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"
#include "Corvane/Screens/VoiceMemo/BoothMeter.h"
#include "Corvane/Screens/VoiceMemo/CloudSTTEnginePickerViewModel.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoScreenSettings.h"
#include "Corvane/VoiceMemos/MeetingLinkPasteHandler.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Corvane/VoiceMemos/VoiceMemoFormat.h"
#include "Integrations/MeetingHooks/RealMeetingLinkOpener.h"
#include "Integrations/MeetingHooks/MeetingHooksSettings.h"
#include "Integrations/MeetingHooks/RealMeetingLinkPasteboard.h"
#include "Integrations/MeetingHooks/RealVoiceMemoCalendarWriter.h"
#include "Permissions/PermissionsSettings.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioDeviceCatalog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

namespace Corvane {

namespace {

const Logger &pageLog()
{
    static const Logger logger = Logger::make(QStringLiteral("VoiceMemoFlowViewModel"));
    return logger;
}

// How often the new-memo screen looks for plugged or removed microphones.
constexpr std::chrono::seconds kFlowDevicePollInterval(2);

using FlowOperation = QCoro::Task<void> (VoiceMemoFlow::*)();

// The flow stays alive until the operation has returned, even when the page
// goes while it runs.
QCoro::Task<void> call(std::shared_ptr<VoiceMemoFlow> flow, FlowOperation operation)
{
    // The flow is a by-value parameter, so the coroutine frame owns a share of it; a reference
    // would dangle once the caller's lambda is gone.
    co_await ((*flow).*operation)();
}

QCoro::Task<void> transcribeWithThreshold(std::shared_ptr<VoiceMemoFlow> flow, double threshold)
{
    co_await flow->requestTranscribeNow(threshold);
}

QCoro::Task<void> importInto(std::shared_ptr<VoiceMemoFlow> flow, QUrl file)
{
    // The frame owns the URL as well, so it can be moved into the flow.
    co_await flow->importFile(std::move(file));
}

QCoro::Task<void> tapPasteLink(std::shared_ptr<MeetingLinkPasteHandler> handler)
{
    // setPasteHandler() may replace the handler during a paste; the frame keeps the old one alive
    // until its tap has been dealt with.
    co_await handler->handlePasteTap();
}

// Role names and getters stand in one table, which the constructor uses for the model's names and
// refreshTakes() for its rows, so both keep the same order. An absent snippet and an empty one
// both read as ""; hasSnippet tells them apart.
const RoleTable<TakeViewData> &takeRoles()
{
    static const RoleTable<TakeViewData> table{
        {"takeId", [](const TakeViewData &take) { return take.id.toString(QUuid::WithoutBraces); }},
        {"displayName", [](const TakeViewData &take) { return take.displayName; }},
        {"startTimecode", [](const TakeViewData &take) { return take.startTimecode; }},
        {"snippet", [](const TakeViewData &take) { return take.snippet.value_or(QString()); }},
        {"hasSnippet", [](const TakeViewData &take) { return take.snippet.has_value(); }},
        {"isLive", [](const TakeViewData &take) { return take.isLive; }},
    };
    return table;
}

} // namespace

VoiceMemoFlowViewModel::VoiceMemoFlowViewModel(std::shared_ptr<VoiceMemoFlow> flow, UserDefaults &defaults,
                                               ScreenNavigator *navigator, AppCoordinator *coordinator,
                                               std::shared_ptr<PulseContext> pulse, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_flow(std::move(flow))
    , m_defaults(defaults)
    , m_navigator(navigator)
    , m_coordinator(coordinator)
    , m_takes(takeRoles().names())
{
    AsyncChannel<std::vector<AudioInputDevice>> devices;
    // Polling starts only for a page that opens on the new-memo screen; one opened over a memo
    // already recording gets the finished channel below.
    if (pulse && screen() == Screen::New) {
        m_catalog = std::make_unique<AudioDeviceCatalog>(std::move(pulse), kFlowDevicePollInterval);
        devices = m_catalog->changes();
    } else {
        devices.finish(); // no server: only the system default is offered
    }
    // Built in both cases, so the picker exists even when no device list will ever arrive.
    m_devicePicker = std::make_unique<InputDevicePickerViewModel>(devices, m_defaults);
    // A process without a GUI has no clipboard: a paste there finds it empty.
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
        ? QGuiApplication::clipboard()
        : nullptr;
    // From here on m_pasteHandler is set, and the getters and the destructor use it without a null
    // check, so a replacement must not be null.
    setPasteHandler(std::make_shared<MeetingLinkPasteHandler>(std::make_shared<RealMeetingLinkPasteboard>(clipboard),
                                                              std::make_shared<RealMeetingLinkOpener>()));

    VoiceMemoFlow *f = m_flow.get();
    // The stored speed goes in before playbackChanged is connected, so the page is not notified of
    // its own starting value.
    f->setPlaybackSpeed(m_defaults.value(VoiceMemoScreenSettings::lastSpeed));

    connect(f, &VoiceMemoFlow::stateChanged, this, &VoiceMemoFlowViewModel::stateChanged);
    connect(f, &VoiceMemoFlow::recordingNameChanged, this, &VoiceMemoFlowViewModel::recordingNameChanged);
    connect(f, &VoiceMemoFlow::isStartingChanged, this, &VoiceMemoFlowViewModel::isStartingChanged);
    connect(f, &VoiceMemoFlow::elapsedSecondsChanged, this, &VoiceMemoFlowViewModel::elapsedSecondsChanged);
    connect(f, &VoiceMemoFlow::currentLevelChanged, this, &VoiceMemoFlowViewModel::currentLevelChanged);
    connect(f, &VoiceMemoFlow::levelsShownChanged, this, &VoiceMemoFlowViewModel::levelsShownChanged);
    // The transcript's text and its status share one signal, so a change of either makes QML read
    // both again.
    connect(f, &VoiceMemoFlow::liveTranscriptWindowChanged, this, &VoiceMemoFlowViewModel::liveTranscriptChanged);
    connect(f, &VoiceMemoFlow::liveTranscriptStatusChanged, this, &VoiceMemoFlowViewModel::liveTranscriptChanged);
    m_defaults.onChange(VoiceMemoScreenSettings::recordingRedesignEnabled, this,
                        [this](bool) { Q_EMIT recordingRedesignEnabledChanged(); });
    connect(f, &VoiceMemoFlow::marksChanged, this, &VoiceMemoFlowViewModel::marksChanged);
    connect(f, &VoiceMemoFlow::selectedSpeakerModeChanged, this, &VoiceMemoFlowViewModel::settingsChanged);
    connect(f, &VoiceMemoFlow::engineChoiceChanged, this, &VoiceMemoFlowViewModel::settingsChanged);
    connect(f, &VoiceMemoFlow::captureErrorChanged, this, &VoiceMemoFlowViewModel::captureErrorChanged);
    connect(f, &VoiceMemoFlow::playbackChanged, this, &VoiceMemoFlowViewModel::playbackChanged);
    connect(f, &VoiceMemoFlow::transcriptionChanged, this, &VoiceMemoFlowViewModel::transcriptionChanged);
    connect(f, &VoiceMemoFlow::discardConfirmationVisibleChanged, this, &VoiceMemoFlowViewModel::discardChanged);
    connect(f, &VoiceMemoFlow::costWarningChanged, this, &VoiceMemoFlowViewModel::costWarningChanged);
    connect(f, &VoiceMemoFlow::modelBrokenChanged, this, &VoiceMemoFlowViewModel::modelBrokenChanged);
    connect(f, &VoiceMemoFlow::takesChanged, this, &VoiceMemoFlowViewModel::refreshTakes);
    // The second connection to this signal: direct connections run in the order they were made, so
    // QML hears of the change before the page reports the transcript.
    connect(f, &VoiceMemoFlow::transcriptionChanged, this, &VoiceMemoFlowViewModel::reportTranscribed);
    connect(f, &VoiceMemoFlow::didDeferToQueueChanged, this, &VoiceMemoFlowViewModel::reportDeferred);
    connect(f, &VoiceMemoFlow::shouldOpenSettingsChanged, this, &VoiceMemoFlowViewModel::openSettingsWhenAsked);
    // The label depends on both the pause and the level, hence followGain() is connected to this
    // signal and to currentLevelChanged.
    connect(f, &VoiceMemoFlow::stateChanged, this, &VoiceMemoFlowViewModel::followGain);
    connect(f, &VoiceMemoFlow::stateChanged, this, &VoiceMemoFlowViewModel::stopWatchingDevicesAfterNew);
    connect(f, &VoiceMemoFlow::currentLevelChanged, this, &VoiceMemoFlowViewModel::followGain);
    // Starting values, taken because the flow may already be recording or hold takes: the first
    // signal is then compared with what is really shown.
    m_gainShown = gainShownNow();
    refreshTakes();

    // Signals only when the answer flips. A link that arrives on the new-memo screen leaves it
    // false; once recording starts, stateChanged turns it true and the notice is logged. Pausing
    // changes nothing, as screen() stays Active.
    const auto followMemoLink = [this] {
        const bool waiting = memoLinkWaiting();
        if (waiting == m_memoLinkWaiting)
            return;
        m_memoLinkWaiting = waiting;
        if (waiting)
            pageLog().notice(u"Memo link notice shown: the link's memo waits until this one is finished");
        Q_EMIT memoLinkWaitingChanged();
    };
    connect(f, &VoiceMemoFlow::stateChanged, this, followMemoLink);
    if (m_coordinator)
        connect(m_coordinator, &AppCoordinator::pendingVoiceMemoTitleChanged, this, followMemoLink);
    // Set without a signal, since the page reads the property for the first time after
    // construction.
    m_memoLinkWaiting = memoLinkWaiting();

    // Leaving the booth while it records ends the memo: the window asks first.
    const auto guardCapture = [this] {
        // A paused memo also counts as Active, so the guard stays on through a pause and goes off
        // when the memo is ready or handed off.
        if (m_coordinator)
            m_coordinator->setCaptureGuard(screen() == Screen::Active);
    };
    connect(f, &VoiceMemoFlow::stateChanged, this, guardCapture);
    // Run once by hand, because a page made over a memo already recording gets no stateChanged for
    // it.
    guardCapture();
}

bool VoiceMemoFlowViewModel::memoLinkWaiting() const
{
    // All three must hold: a coordinator, a title waiting there, and a memo that is recording or
    // paused. A title pending on another screen does not count as waiting.
    return m_coordinator && m_coordinator->pendingVoiceMemoTitle().has_value() && screen() == Screen::Active;
}

VoiceMemoFlowViewModel::~VoiceMemoFlowViewModel()
{
    // The flow may outlive the page while an operation finishes; it must
    // not call back into a view model that is gone.
    m_flow->disconnect(this);
    // The handler can outlive the page in the same way, held by a paste that is still running.
    m_pasteHandler->disconnect(this);
    // Otherwise the window would go on asking about a recording whose page is gone.
    if (m_coordinator)
        m_coordinator->setCaptureGuard(false);
}

// Runs on every state change but acts once: after the reset m_catalog is null, and a return to the
// new-memo screen does not create it again.
void VoiceMemoFlowViewModel::stopWatchingDevicesAfterNew()
{
    // The picker is on the new-memo screen alone; once the memo records,
    // polling the server would only cost. The picker keeps its last list.
    if (m_catalog && screen() != Screen::New)
        m_catalog.reset();
}

VoiceMemoFlowViewModel::Screen VoiceMemoFlowViewModel::screen() const
{
    // The state's type picks the screen at compile time. Active and Paused share one, and
    // isPaused() tells them apart. The last branch takes every other state, so a state added to
    // the variant compiles without a word and shows as Handoff until it gets a branch here.
    return std::visit(
        [](const auto &state) {
            using S = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<S, VoiceMemoState::New>)
                return Screen::New;
            else if constexpr (std::is_same_v<S, VoiceMemoState::Active> || std::is_same_v<S, VoiceMemoState::Paused>)
                return Screen::Active;
            else if constexpr (std::is_same_v<S, VoiceMemoState::Ready>)
                return Screen::Ready;
            else
                return Screen::Handoff;
        },
        m_flow->state());
}

bool VoiceMemoFlowViewModel::isPaused() const
{
    return std::holds_alternative<VoiceMemoState::Paused>(m_flow->state());
}

QString VoiceMemoFlowViewModel::recordingName() const
{
    return m_flow->recordingName();
}
void VoiceMemoFlowViewModel::setRecordingName(const QString &name)
{
    m_flow->setRecordingName(name);
}
bool VoiceMemoFlowViewModel::isStarting() const
{
    return m_flow->isStarting();
}
double VoiceMemoFlowViewModel::elapsedSeconds() const
{
    return m_flow->elapsedSeconds();
}
QString VoiceMemoFlowViewModel::elapsedText() const
{
    return VoiceMemoFormat::formatElapsed(m_flow->elapsedSeconds());
}
double VoiceMemoFlowViewModel::currentLevel() const
{
    return m_flow->currentLevel();
}
double VoiceMemoFlowViewModel::meterLevel() const
{
    return BoothMeter::meterValue(m_flow->currentLevel());
}

QString VoiceMemoFlowViewModel::gainLabel() const
{
    // The pause wins over the level, so a paused memo shows no gain even if the flow still holds
    // its last level.
    if (isPaused())
        //% "Paused"
        return qtTrId("voiceMemo.active.paused");
    return BoothMeter::gainLabel(m_flow->currentLevel());
}

VoiceMemoFlowViewModel::GainShown VoiceMemoFlowViewModel::gainShownNow() const
{
    const bool paused = isPaused();
    // While paused the step is left empty, so level changes during a pause compare as equal and
    // followGain() stays silent.
    return {paused, paused ? std::nullopt : BoothMeter::gainStep(m_flow->currentLevel())};
}

// Level changes can come far more often than the label needs: two levels with the same gain step
// send nothing, while a new step or a pause sends one gainLabelChanged.
void VoiceMemoFlowViewModel::followGain()
{
    const GainShown now = gainShownNow();
    if (now == m_gainShown)
        return;
    m_gainShown = now;
    Q_EMIT gainLabelChanged();
}

namespace {

// An absent stretch reaches QML as undefined, an empty one as "".
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

bool VoiceMemoFlowViewModel::hasLiveTranscript() const
{
    const LiveTranscriptWindow &window = m_flow->liveTranscriptWindow();
    // The first three count by presence, so an empty but present stretch is enough; current is a
    // plain string and must hold text.
    return window.ghost || window.faint || window.dim || !window.current.isEmpty();
}

// The difference between undefined and "" matters to LiveTranscriptParagraph, which adds a space
// for an empty stretch and nothing for an absent one.
QVariant VoiceMemoFlowViewModel::liveGhost() const
{
    return optionalText(m_flow->liveTranscriptWindow().ghost);
}
QVariant VoiceMemoFlowViewModel::liveFaint() const
{
    return optionalText(m_flow->liveTranscriptWindow().faint);
}
QVariant VoiceMemoFlowViewModel::liveDim() const
{
    return optionalText(m_flow->liveTranscriptWindow().dim);
}
QString VoiceMemoFlowViewModel::liveCurrent() const
{
    return m_flow->liveTranscriptWindow().current;
}

// Gives QML a fixed name to compare with, and "" when no pill is active; these names are not for
// display and must match what QML tests for.
QString VoiceMemoFlowViewModel::activeMarkPill() const
{
    const auto pill = m_flow->activeMarkPill();
    if (!pill)
        return {};
    // Without a default, the compiler can warn when MarkPill gains a value that has no name here.
    switch (*pill) {
    case MarkPill::newTake:
        return QStringLiteral("newTake");
    case MarkPill::marker:
        return QStringLiteral("marker");
    case MarkPill::note:
        return QStringLiteral("note");
    }
    return {};
}

bool VoiceMemoFlowViewModel::markerToastVisible() const
{
    return m_flow->markerToast().has_value();
}
QString VoiceMemoFlowViewModel::markerToastTimecode() const
{
    return m_flow->markerToast() ? m_flow->markerToast()->timecode : QString();
}
int VoiceMemoFlowViewModel::markerCount() const
{
    return int(m_flow->pendingMarkers().size());
}
int VoiceMemoFlowViewModel::noteCount() const
{
    return int(m_flow->pendingNotes().size());
}
// The composer's presence in the flow is the open state; while it is closed, the timecode, take
// label and body below all read as "".
bool VoiceMemoFlowViewModel::noteComposerOpen() const
{
    return m_flow->noteComposer().has_value();
}
QString VoiceMemoFlowViewModel::noteTimecode() const
{
    return m_flow->noteComposer() ? m_flow->noteComposer()->timecode : QString();
}
QString VoiceMemoFlowViewModel::noteTakeLabel() const
{
    return m_flow->noteComposer() ? m_flow->noteComposer()->takeDisplayName : QString();
}
QString VoiceMemoFlowViewModel::noteBody() const
{
    return m_flow->noteComposer() ? m_flow->noteComposer()->body : QString();
}
void VoiceMemoFlowViewModel::setNoteBody(const QString &body)
{
    m_flow->setNoteComposerBody(body);
}

// What the memo will be transcribed with when it is finished: the flow's
// own choice, never a stored text that nothing keeps up to date.
QString VoiceMemoFlowViewModel::engineDisplay() const
{
    const CloudSTTEngineChoice &choice = m_flow->engineChoice();
    if (choice.isLocal())
        //% "Whisper · local"
        return qtTrId("voiceMemo.booth.engine.local");
    return choice.engineLabel();
}

QString VoiceMemoFlowViewModel::speakersDisplay() const
{
    if (multipleSpeakers())
        //% "Several speakers"
        return qtTrId("voiceMemo.booth.speakers.multi");
    //% "One speaker"
    return qtTrId("voiceMemo.booth.speakers.single");
}

bool VoiceMemoFlowViewModel::multipleSpeakers() const
{
    return m_flow->selectedSpeakerMode() == VoiceMemoSpeakerMode::multi;
}

bool VoiceMemoFlowViewModel::levelsShown() const
{
    return m_flow->levelsShown();
}

void VoiceMemoFlowViewModel::setLevelsShown(bool shown)
{
    m_flow->setLevelsShown(shown);
}

void VoiceMemoFlowViewModel::setMultipleSpeakers(bool multiple)
{
    m_flow->setSelectedSpeakerMode(multiple ? VoiceMemoSpeakerMode::multi : VoiceMemoSpeakerMode::single);
}

QString VoiceMemoFlowViewModel::captureErrorText() const
{
    const auto error = m_flow->captureError();
    // The error maps to a translation id first and then to text; no error gives "". If a
    // translation is missing, qtTrId() returns the id itself.
    return error ? qtTrId(textId(*error)) : QString();
}

QString VoiceMemoFlowViewModel::captureErrorDetail() const
{
    return m_flow->captureErrorDetail();
}

bool VoiceMemoFlowViewModel::recordingRedesignEnabled() const
{
    return m_defaults.value(VoiceMemoScreenSettings::recordingRedesignEnabled);
}

bool VoiceMemoFlowViewModel::liveTranscriptUnavailable() const
{
    return m_flow->liveTranscriptStatus() == VoiceMemoFlow::LiveTranscriptStatus::unavailable;
}

void VoiceMemoFlowViewModel::installStreamingModel()
{
    m_flow->installStreamingModel();
}

bool VoiceMemoFlowViewModel::isPlaying() const
{
    return m_flow->isPlaying();
}
double VoiceMemoFlowViewModel::playbackPosition() const
{
    return m_flow->playbackPosition();
}
double VoiceMemoFlowViewModel::playbackSpeed() const
{
    return m_flow->playbackSpeed();
}

void VoiceMemoFlowViewModel::setPlaybackSpeed(double speed)
{
    m_flow->setPlaybackSpeed(speed);
    // Stores the speed the flow reports after the call, not the argument, so a value the flow
    // adjusted is kept as adjusted. The constructor hands it to the next page's flow.
    m_defaults.setValue(VoiceMemoScreenSettings::lastSpeed, m_flow->playbackSpeed());
}

bool VoiceMemoFlowViewModel::hasPlayableAudio() const
{
    // Judged by the state alone; the audio file is not looked at.
    return std::holds_alternative<VoiceMemoState::Ready>(m_flow->state());
}

bool VoiceMemoFlowViewModel::isTranscribing() const
{
    return m_flow->isTranscribing();
}
QString VoiceMemoFlowViewModel::transcriptionErrorText() const
{
    const auto error = m_flow->lastTranscriptionError();
    return error ? qtTrId(textId(*error)) : QString();
}
bool VoiceMemoFlowViewModel::engineFallback() const
{
    return m_flow->engineFallback();
}
bool VoiceMemoFlowViewModel::discardConfirmationVisible() const
{
    return m_flow->discardConfirmationVisible();
}
bool VoiceMemoFlowViewModel::costWarningVisible() const
{
    return m_flow->costWarningVisible();
}

QString VoiceMemoFlowViewModel::costWarningText() const
{
    // Without a pending amount there is no warning, and the text is empty.
    const auto usd = m_flow->pendingCostWarningUSD();
    if (!usd)
        return {};
    // The flow keeps the service's stored name; the user reads the one the
    // engine picker shows.
    const QString stored = m_flow->pendingCostWarningProvider().value_or(QString());
    // A stored name that matches no known provider is shown as it is. The name and amount go into
    // arg() together, so a "%2" inside a name would not be taken for the second placeholder.
    const auto provider = enumFromRaw<CloudSTTProvider>(stored);
    const QString name = provider ? CloudSTTEngineOptions::displayName(CloudSTTEngineChoice::cloudProvider(*provider))
                                  : stored;
    //% "Transcribing this memo with %1 costs about %2."
    return qtTrId("voiceMemo.ready.costWarning.message").arg(name, CloudSTTEngineOptions::amountText(*usd));
}

// Stays null until the picker's first reload has ended, so the page does not show the on-device
// option alone and then see the list grow.
CloudSTTEnginePickerViewModel *VoiceMemoFlowViewModel::enginePicker() const
{
    return m_enginePickerLoaded ? m_enginePicker.data() : nullptr;
}

// Makes the picker on the first call and only updates its duration on later ones; a new duration
// rebuilds the cost lines without another reload.
void VoiceMemoFlowViewModel::prepareEnginePicker()
{
    if (m_enginePicker) {
        // The same page may review another memo.
        m_enginePicker->setDurationSeconds(m_flow->elapsedSeconds());
        return;
    }
    // Without a credential store no picker is made and enginePicker() stays null; a later call
    // tries again.
    if (!m_flow->credentialStore())
        return;
    auto *picker = new CloudSTTEnginePickerViewModel(m_flow->credentialStore(), m_flow->elapsedSeconds(),
                                                     CloudSTTEngineOptions::standardAdapterFactory(), this);
    m_enginePicker = picker;
    // Set before choiceChanged is connected, so the flow's own choice is not written straight back
    // to it. From then on a choice made in the picker goes to the flow.
    picker->setEngineChoice(m_flow->engineChoice());
    connect(picker, &CloudSTTEnginePickerViewModel::choiceChanged, this,
            [this, picker] { m_flow->setEngineChoice(picker->engineChoice()); });
    // Connected before reloadOptions() runs, so the first reloaded() cannot be missed. Later
    // reloads also signal, but the flag lets only the first one announce the picker.
    connect(picker, &CloudSTTEnginePickerViewModel::reloaded, this, [this] {
        if (m_enginePickerLoaded)
            return;
        m_enginePickerLoaded = true;
        Q_EMIT enginePickerChanged();
    });
    picker->reloadOptions();
}

void VoiceMemoFlowViewModel::start()
{
    // The lambda copies the shared pointer rather than using this, so the operation does not
    // depend on the page. The second, empty lambda means that the page has no step of its own
    // afterwards; results arrive through the flow's signals.
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::start); }, [] {});
}

void VoiceMemoFlowViewModel::togglePause()
{
    // Decided when the task runs, like the flow's own guards.
    const FlowOperation operation = isPaused() ? &VoiceMemoFlow::resume : &VoiceMemoFlow::pause;
    run([flow = m_flow, operation] { return call(flow, operation); }, [] {});
}

void VoiceMemoFlowViewModel::finish()
{
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::finish); }, [] {});
}

void VoiceMemoFlowViewModel::startNewTake()
{
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::startNewTake); }, [] {});
}

void VoiceMemoFlowViewModel::dropMarker()
{
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::dropMarker); }, [] {});
}

void VoiceMemoFlowViewModel::undoMarker()
{
    m_flow->undoMarker();
}
void VoiceMemoFlowViewModel::openNoteComposer()
{
    m_flow->openNoteComposer();
}
void VoiceMemoFlowViewModel::cancelNoteComposer()
{
    m_flow->cancelNoteComposer();
}

void VoiceMemoFlowViewModel::saveNoteComposer()
{
    // Unlike the other operations this one has a follow-up: noteSaved() is the page's own signal,
    // and the flow has no counterpart connected here.
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::saveNoteComposer); }, [this] { Q_EMIT noteSaved(); });
}

void VoiceMemoFlowViewModel::clearCaptureError()
{
    m_flow->clearCaptureError();
}
void VoiceMemoFlowViewModel::togglePlayback()
{
    m_flow->togglePlayback();
}
void VoiceMemoFlowViewModel::seek(double fraction)
{
    m_flow->seek(fraction);
}

void VoiceMemoFlowViewModel::transcribe()
{
    // Read at each tap, so a threshold changed in the settings counts from the next one, and the
    // coroutine needs nothing from the page while it runs.
    const double threshold = m_defaults.value(VoiceMemoScreenSettings::costWarningThreshold);
    run([flow = m_flow, threshold] { return transcribeWithThreshold(flow, threshold); }, [] {});
}

void VoiceMemoFlowViewModel::transcribeLater()
{
    m_flow->transcribeLater();
}
void VoiceMemoFlowViewModel::discard()
{
    m_flow->discard();
}
void VoiceMemoFlowViewModel::confirmDiscard()
{
    m_flow->confirmDiscard();
}
void VoiceMemoFlowViewModel::cancelDiscard()
{
    m_flow->setDiscardConfirmationVisible(false);
}

void VoiceMemoFlowViewModel::confirmCostWarning()
{
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::confirmCostWarning); }, [] {});
}

void VoiceMemoFlowViewModel::cancelCostWarning()
{
    m_flow->cancelCostWarning();
}

void VoiceMemoFlowViewModel::importFile(const QUrl &file)
{
    // The file is captured by value, because the caller's reference may be gone before the import
    // ends.
    run([flow = m_flow, file] { return importInto(flow, file); }, [] {});
}

bool VoiceMemoFlowViewModel::modelBrokenSheetVisible() const
{
    // Both are needed: without a recovery the sheet's message and button texts below would be
    // empty.
    return m_flow->modelBrokenSheetVisible() && m_flow->modelBrokenRecovery().has_value();
}

void VoiceMemoFlowViewModel::setModelBrokenSheetVisible(bool visible)
{
    m_flow->setModelBrokenSheetVisible(visible);
}

bool VoiceMemoFlowViewModel::isRecoveringModel() const
{
    return m_flow->isRecoveringModel();
}

QString VoiceMemoFlowViewModel::modelBrokenMessage() const
{
    // The " %@" is part of the text id and has to match the translations exactly; arg() fills the
    // %1 in the translated text.
    const auto &recovery = m_flow->modelBrokenRecovery();
    //% "%1 is damaged or incomplete, so this memo could not be transcribed. The recording is safe."
    return recovery ? qtTrId("voiceMemo.ready.modelBroken.message %@").arg(recovery->displayName) : QString();
}

QString VoiceMemoFlowViewModel::modelBrokenRedownloadText() const
{
    const auto &recovery = m_flow->modelBrokenRecovery();
    //% "Download %1 again"
    return recovery ? qtTrId("voiceMemo.ready.modelBroken.action.redownload %@").arg(recovery->displayName) : QString();
}

QString VoiceMemoFlowViewModel::modelBrokenFallbackText() const
{
    const auto &recovery = m_flow->modelBrokenRecovery();
    // A recovery may come without a fallback model; the empty text then means that there is
    // nothing to offer instead.
    if (!recovery || !recovery->fallback)
        return {};
    //% "Use %1 instead"
    return qtTrId("voiceMemo.ready.modelBroken.action.useFallback %@").arg(recovery->fallback->displayName());
}

void VoiceMemoFlowViewModel::openLocalModelsSettings()
{
    m_flow->openLocalModelsSettings();
}

void VoiceMemoFlowViewModel::useFallbackModel()
{
    run([flow = m_flow] { return call(flow, &VoiceMemoFlow::useFallbackModel); }, [] {});
}

void VoiceMemoFlowViewModel::cancelModelBrokenRecovery()
{
    m_flow->cancelModelBrokenRecovery();
}

// The old handler is disconnected because a running paste may keep it alive, and its late changes
// would pass for the new one's. The closing signal makes QML read the error and busy state of the
// new handler.
void VoiceMemoFlowViewModel::setPasteHandler(std::shared_ptr<MeetingLinkPasteHandler> handler)
{
    if (m_pasteHandler)
        m_pasteHandler->disconnect(this);
    m_pasteHandler = std::move(handler);
    connect(m_pasteHandler.get(), &MeetingLinkPasteHandler::errorMessageChanged, this,
            &VoiceMemoFlowViewModel::pasteLinkChanged);
    connect(m_pasteHandler.get(), &MeetingLinkPasteHandler::isHandlingChanged, this,
            &VoiceMemoFlowViewModel::pasteLinkChanged);
    Q_EMIT pasteLinkChanged();
}

QString VoiceMemoFlowViewModel::pasteLinkErrorText() const
{
    const auto &error = m_pasteHandler->errorMessage();
    return error ? error->text() : QString();
}

bool VoiceMemoFlowViewModel::isPastingLink() const
{
    return m_pasteHandler->isHandling();
}

void VoiceMemoFlowViewModel::pasteLink()
{
    run([handler = m_pasteHandler] { return tapPasteLink(handler); }, [] {});
}

void VoiceMemoFlowViewModel::dismissPasteLinkError()
{
    // Nothing is signalled here: clearing the message reaches QML through the handler's
    // errorMessageChanged.
    m_pasteHandler->setErrorMessage(std::nullopt);
}

void VoiceMemoFlowViewModel::openSchedule()
{
    if (m_schedule)
        return; // the sheet is open already
    const QString name = m_flow->recordingName();
    // The writer's lambdas capture the defaults and not the page, and read them at each call, so a
    // folder or calendar changed while the sheet is open is used. The defaults must outlive the
    // writer.
    UserDefaults &defaults = m_defaults;
    auto writer = std::make_shared<RealVoiceMemoCalendarWriter>(
        [&defaults] { return defaults.value(PermissionsSettings::calendarFolder); },
        [&defaults] { return defaults.value(MeetingHooksSettings::newEntriesCalendar); });
    // Filled once the sheet's model exists: a late dismissal of an earlier
    // sheet must not close a newer one.
    auto opened = std::make_shared<QPointer<VoiceMemoScheduleViewModel>>();
    // The schedule is shared and may call back after the page has gone, so both callbacks check
    // this pointer first.
    QPointer<VoiceMemoFlowViewModel> self(this);
    VoiceMemoSchedule::Services services{
        m_flow->permissions(), std::move(writer), m_defaults,
        [self] {
            static const QString recordMeetingsPane = QStringLiteral("settings.recordMeetings");
            if (self && self->m_navigator && self->m_navigator->canOpen(recordMeetingsPane))
                self->m_navigator->open({recordMeetingsPane, std::nullopt});
        },
        [self, opened] {
            // If sheet A reports its dismissal after sheet B has opened, A's pointer differs from
            // m_schedule and B stays. A call before the pointer is filled, or after its sheet is
            // deleted, also ends here.
            if (!self || !*opened || self->m_schedule != *opened)
                return;
            // Cleared before the signal, so QML reads null and lets go of the sheet's model before
            // it is deleted.
            self->m_schedule = nullptr;
            Q_EMIT self->scheduleChanged();
            (*opened)->deleteLater(); // the dismissal may come from inside its own save
        }};
    // An unnamed memo gets the default title; the sheet starts from the current time.
    auto schedule = std::make_shared<VoiceMemoSchedule>(
        std::move(services), name.isEmpty() ? VoiceMemoSchedule::defaultTitle() : name, QDateTime::currentDateTime());
    m_schedule = new VoiceMemoScheduleViewModel(std::move(schedule), m_defaults, this);
    *opened = m_schedule;
    Q_EMIT scheduleChanged();
}

void VoiceMemoFlowViewModel::refreshTakes()
{
    // Rebuilds every row on each change. The key is the take's id, the same text as the takeId
    // role, so renaming a take does not change which row it is.
    m_takes.setRows(takeRoles().rows(m_flow->takes(),
                                     [](const TakeViewData &take) { return take.id.toString(QUuid::WithoutBraces); }));
}

// transcriptionChanged also comes for progress and errors, so most of the work is telling whether
// there is a transcript not yet reported. Each one is reported once.
void VoiceMemoFlowViewModel::reportTranscribed()
{
    const std::optional<PersistentIdentifier> id = m_flow->transcribedTranscriptID();
    if (!id || m_reportedTranscript == id)
        return;
    // Noted before the timer is set, so a second signal in the same event loop turn does not open
    // the transcript twice.
    m_reportedTranscript = id;
    // Leaving the page destroys the flow: never from inside its own signal.
    QTimer::singleShot(0, this, [this, transcript = *id] {
        // With this as the timer's context, the call is dropped if the page goes first. The id was
        // copied, so a later change in the flow does not alter which transcript opens.
        if (m_coordinator)
            m_coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::transcriptions));
        if (m_navigator && m_navigator->canOpen(QStringLiteral("transcript")))
            m_navigator->open({QStringLiteral("transcript"), transcript});
    });
}

// Recording cannot start until the microphone is allowed: the flow asks for
// the settings once; the flag is cleared so the next refusal asks again.
void VoiceMemoFlowViewModel::openSettingsWhenAsked()
{
    // Clearing the flag below may signal again; that call ends here.
    if (!m_flow->shouldOpenSettings())
        return;
    static const QString microphonePane = QStringLiteral("settings.microphone");
    if (m_navigator && m_navigator->canOpen(microphonePane))
        m_navigator->open({microphonePane, std::nullopt});
    // Outside the navigator check, so the request is cleared even when no pane could be opened.
    // The flag is read again because open() ran in between.
    if (m_flow->shouldOpenSettings())
        m_flow->setShouldOpenSettings(false);
}

void VoiceMemoFlowViewModel::reportDeferred()
{
    // The flag going back to false also signals and must not switch the sidebar.
    if (!m_flow->didDeferToQueue())
        return;
    // Put off to the next event loop turn as in reportTranscribed(), since the selection may
    // remove the page while the flow is still sending its signal.
    QTimer::singleShot(0, this, [this] {
        if (m_coordinator)
            m_coordinator->setSelection(SidebarDestination::of(SidebarDestination::Case::queue));
    });
}

} // namespace Corvane

#include "moc_VoiceMemoFlowViewModel.cpp"
