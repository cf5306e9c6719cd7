/*
 * Listens to the application's events and turns the first finished recording into a card or into
 * silence. observe() starts the loop that feeds handle(), and m_observation holds the source that
 * cancels it. The buttons end in dismiss(), whose stored flag handle() reads in later launches.
 */
#include "Corvane/Shell/AutoExportNudgeViewModel.h"

#include "Platform/FollowChannel.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

AutoExportNudgeViewModel::AutoExportNudgeViewModel(UserDefaults &defaults, std::function<void()> openExportSettings,
                                                   QObject *parent)
    : AutoExportNudgeViewModel(defaults, std::move(openExportSettings), Timing{}, parent)
{
}

AutoExportNudgeViewModel::AutoExportNudgeViewModel(UserDefaults &defaults, std::function<void()> openExportSettings,
                                                   Timing timing, QObject *parent)
    : ToastViewModel(parent)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("AutoExportNudge")))
    , m_openExportSettings(std::move(openExportSettings))
    , m_timing(timing)
{
}

AutoExportNudgeViewModel::~AutoExportNudgeViewModel()
{
    stop();
}

void AutoExportNudgeViewModel::observe(AppEventBus *bus)
{
    // The earlier loop ends first, so an event is not handled twice.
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
    // Used up before the settings are read: if export is on now and turned off later, this launch
    // still suggests nothing.
    m_hasFiredThisLaunch = true;
    if (m_defaults.value(ShellSettings::autoExportNudgeDismissed)
        || m_defaults.value(PipelineSettings::autoExportEnabled)) {
        m_log.debug(u"First finished recording of this launch; automatic export is on or was declined");
        return;
    }
    m_log.info(u"First finished recording of this launch; suggesting automatic export");
    present();
    scheduleHide(m_timing.displayTime);
}

void AutoExportNudgeViewModel::stop()
{
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
    cancelHide();
}

void AutoExportNudgeViewModel::dismiss()
{
    m_defaults.setValue(ShellSettings::autoExportNudgeDismissed, true);
    hide();
    // Drops the hide that handle() scheduled, as the card is already gone.
    cancelHide();
}

void AutoExportNudgeViewModel::openSettings()
{
    // Comes first, so the flag is stored before the host's action runs, and also when there is
    // none.
    dismiss();
    if (m_openExportSettings)
        m_openExportSettings();
}

} // namespace Corvane

#include "moc_AutoExportNudgeViewModel.cpp"
