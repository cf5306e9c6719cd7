/*
 * Suggests automatic export with a toast after the first finished recording, at most once in this
 * object's life. observe() follows the event bus, and handle() reads the stored settings to decide
 * whether to show the toast. It then goes by its timer, by dismiss() or by openSettings(). Only
 * the last two store the dismissal, so a toast that merely timed out can return in a later launch.
 */
#include "Corvane/Shell/Views/AutoExportNudgeViewModel.h"

#include "Platform/FollowChannel.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Shell/AppEventBus.h"
#include "Corvane/Shell/ShellSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

AutoExportNudgeViewModel::AutoExportNudgeViewModel(UserDefaults &defaults, std::function<void()> openExportSettings,
                                                   QObject *parent)
    : AutoExportNudgeViewModel(defaults, std::move(openExportSettings), Timing{}, parent)
{
}

AutoExportNudgeViewModel::AutoExportNudgeViewModel(UserDefaults &defaults, std::function<void()> openExportSettings,
                                                   Timing timing, QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("AutoExportNudge")))
    , m_openExportSettings(std::move(openExportSettings))
    , m_timing(timing)
{
    m_dismissTimer.setSingleShot(true);
    connect(&m_dismissTimer, &QTimer::timeout, this, [this] { setPresented(false); });
}

AutoExportNudgeViewModel::~AutoExportNudgeViewModel()
{
    stop();
}

void AutoExportNudgeViewModel::observe(AppEventBus *bus)
{
    // Cancelling first keeps a second call from delivering each event twice; a null bus just ends
    // the following.
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
    if (!bus)
        return;
    m_observation.emplace();
    // Subscribed now, so an event posted right after this call is seen.
    followChannel(this, bus->subscribe(), m_observation->token(), &AutoExportNudgeViewModel::handle);
}

void AutoExportNudgeViewModel::handle(const AppEvent &event)
{
    if (!event.as<AppEvent::RecordingFinished>() || m_hasFiredThisLaunch)
        return;
    // Set before the settings are read, so a suppressed suggestion also uses up the launch:
    // turning automatic export off afterwards does not bring the toast at the next recording.
    m_hasFiredThisLaunch = true;
    if (m_defaults.value(ShellSettings::autoExportNudgeDismissed)
        || m_defaults.value(PipelineSettings::autoExportEnabled)) {
        m_log.debug(u"First finished recording of this launch; automatic export is on or was declined");
        return;
    }
    m_log.info(u"First finished recording of this launch; suggesting automatic export");
    setPresented(true);
    m_dismissTimer.start(m_timing.displayTime);
}

// Leaves isPresented as it is, so the destructor, which calls this, emits no signal.
void AutoExportNudgeViewModel::stop()
{
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
    m_dismissTimer.stop();
}

void AutoExportNudgeViewModel::dismiss()
{
    m_defaults.setValue(ShellSettings::autoExportNudgeDismissed, true);
    setPresented(false);
    m_dismissTimer.stop();
}

void AutoExportNudgeViewModel::openSettings()
{
    // Following the suggestion counts as answering it: the dismissal is stored even if the user
    // then leaves automatic export off.
    dismiss();
    if (m_openExportSettings)
        m_openExportSettings();
}

void AutoExportNudgeViewModel::setPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT isPresentedChanged();
}

} // namespace Corvane
