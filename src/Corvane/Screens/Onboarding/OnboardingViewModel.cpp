#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Permissions/CapabilityProbes.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("Onboarding"));
    return logger;
}

struct Step
{
    QString key;
    QString title;
    QString hint;
    bool satisfied = false;
    bool required = false;
};

const RoleTable<Step> &stepRoles()
{
    static const RoleTable<Step> table{
        {"key", [](const Step &step) { return step.key; }},
        {"title", [](const Step &step) { return step.title; }},
        {"hint", [](const Step &step) { return step.hint; }},
        {"satisfied", [](const Step &step) { return step.satisfied; }},
        {"required", [](const Step &step) { return step.required; }},
    };
    return table;
}

std::vector<Step> stepsFor(const OnboardingViewModel::Capabilities &c)
{
    return {
        {QStringLiteral("microphone"),
         //% "Microphone"
         qtTrId("onboarding.step.microphone.title"),
         //% "Start the audio server (PipeWire with its PulseAudio service, or PulseAudio) and connect a microphone; then check again."
         qtTrId("onboarding.step.microphone.hint"), c.microphone, true},
        {QStringLiteral("systemAudio"),
         //% "System audio"
         qtTrId("onboarding.step.systemAudio.title"),
         //% "Recording a meeting needs the audio server's monitor of your speakers. Start PipeWire or PulseAudio and choose an output device in the sound settings."
         qtTrId("onboarding.step.systemAudio.hint"), c.systemAudio, true},
        {QStringLiteral("accessibility"),
         //% "Accessibility bus"
         qtTrId("onboarding.step.accessibility.title"),
         //% "Dictation types into other apps through the accessibility bus: install and start at-spi2-core, or turn on assistive technologies in your desktop's settings."
         qtTrId("onboarding.step.accessibility.hint"), c.accessibility, false},
        {QStringLiteral("keyboard"),
         //% "Keyboard shortcuts"
         qtTrId("onboarding.step.keyboard.title"),
         //% "Global dictation shortcuts need an X11 session (or XWayland) with the RECORD and XTEST extensions."
         qtTrId("onboarding.step.keyboard.hint"), c.x11Input, false},
    };
}

} // namespace

OnboardingViewModel::Capabilities OnboardingViewModel::probeMachine()
{
    return {CapabilityProbes::microphoneAvailable(), CapabilityProbes::systemAudioCapturable(),
            CapabilityProbes::accessibilityEnabled(), CapabilityProbes::x11InputAvailable()};
}

OnboardingViewModel::OnboardingViewModel(UserDefaults &defaults, LocalModelsViewModel::Services models, Probe probe,
                                         QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_probe(std::move(probe))
    , m_steps(stepRoles().names())
    , m_models(std::move(models))
{
}

void OnboardingViewModel::recheck()
{
    if (m_isChecking)
        return;
    m_isChecking = true;
    Q_EMIT isCheckingChanged();
    run([probe = m_probe]() -> QCoro::Task<Capabilities> { co_return co_await QtConcurrent::run(probe); },
        [this](Capabilities capabilities) {
            m_isChecking = false;
            Q_EMIT isCheckingChanged();
            apply(capabilities);
        },
        [this](const std::exception &error) {
            log().error(u"The capability check failed: %1", pub(QString::fromUtf8(error.what())));
            m_isChecking = false;
            Q_EMIT isCheckingChanged();
            apply({});
        });
}

void OnboardingViewModel::apply(const Capabilities &capabilities)
{
    m_capabilities = capabilities;
    const auto steps = stepsFor(capabilities);
    m_steps.setRows(stepRoles().rows(steps, [](const Step &step) { return step.key; }));
    log().info(u"Capabilities: microphone=%1 systemAudio=%2 accessibility=%3 x11Input=%4", capabilities.microphone,
               capabilities.systemAudio, capabilities.accessibility, capabilities.x11Input);
    if (m_stage != Stage::Model)
        setStage(capabilities.microphone && capabilities.systemAudio ? Stage::Model : Stage::Capabilities);
    Q_EMIT checked();
}

void OnboardingViewModel::continueToModel()
{
    setStage(Stage::Model);
}

void OnboardingViewModel::finish()
{
    log().info(u"Onboarding completed");
    m_defaults.reset(AppSettings::onboardingForceShow);
    m_defaults.setValue(AppSettings::hasCompletedOnboarding, true);
}

void OnboardingViewModel::setStage(Stage stage)
{
    if (stage == m_stage)
        return;
    m_stage = stage;
    if (stage == Stage::Model)
        log().info(u"Onboarding model step shown");
    Q_EMIT stageChanged();
}

} // namespace Corvane
