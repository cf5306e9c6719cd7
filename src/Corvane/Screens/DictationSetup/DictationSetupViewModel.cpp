/*
 * Moves the wizard between its steps and owns what they share. next and back go through goTo,
 * which leaves the old step before it shows the new one; finish and close go through dismiss,
 * after which no further move is accepted. The steps do not know each other: they reach back
 * through callbacks for Next, the practice runtime and the settings panes. The key step and the
 * runtime both point to the one pause held here, so they must be gone before it is.
 */
#include "Corvane/Screens/DictationSetup/DictationSetupViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Screens/DictationSetup/DictationKeyStep.h"
#include "Corvane/Screens/DictationSetup/DictationPermissionsStep.h"
#include "Corvane/Screens/DictationSetup/DictationTryItOutStep.h"
#include "Corvane/Screens/DictationSetup/TryItOutRuntime.h"
#include "Platform/Logging/Logger.h"
#include "Platform/RawEnum.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// Made on first use, so no logger is created during static initialisation.
const Logger &dictationSetupLog()
{
    static const Logger logger = Logger::make(QStringLiteral("DictationSetup"));
    return logger;
}

QString caseName(DictationSetupViewModel::Step step)
{
    switch (step) {
    case DictationSetupViewModel::Step::Welcome:
        return QStringLiteral("welcome");
    case DictationSetupViewModel::Step::Permissions:
        return QStringLiteral("permissions");
    case DictationSetupViewModel::Step::DictationKey:
        return QStringLiteral("dictationKey");
    case DictationSetupViewModel::Step::TryItOut:
        return QStringLiteral("tryItOut");
    }
    return {};
}

// The engine of one practice attempt: the one dictation would preview with
// now (none when none can run).
QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> liveEngine(
    std::function<QCoro::Task<DictationStreamingSelection>()> select)
{
    // Stays null when there is no selector or the selection is not real. The selector is a
    // by-value parameter, so it lives in the coroutine while it waits; an exception from it is not
    // caught here and reaches whoever awaits the task.
    std::shared_ptr<StreamingTranscriptionEngine> engine;
    if (!select)
        co_return engine;
    auto selecting = select();
    DictationStreamingSelection selection = co_await std::move(selecting);
    if (selection.isReal())
        engine = std::move(selection.engine);
    co_return engine;
}

} // namespace

// Relies on the order of the members: m_services is filled first, then m_pause from it, then the
// steps that take its address. The callbacks use members initialised later, such as m_canAdvance,
// which works because the step constructors store them without calling them. Without a navigator
// the practice step gets an empty settings function, which it tests before calling.
DictationSetupViewModel::DictationSetupViewModel(Services services, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_services(std::move(services))
    , m_pause(m_services.dictation)
    , m_permissionsStep(new DictationPermissionsStep(m_services.defaults, m_services.permissions,
                                                     m_services.analytics, this))
    , m_keyStep(new DictationKeyStep(m_services.defaults, &m_pause,
                                     [this](bool canAdvance) { setCanAdvance(canAdvance); }, this))
    , m_tryItOutStep(new DictationTryItOutStep(
          DictationTryItOutStep::Services{
              m_services.permissions,
              m_services.selectStreaming,
              [this] { return ensureRuntime(); },
              [this](bool canAdvance) { setCanAdvance(canAdvance); },
              m_services.navigator ? std::function<void(QString)>([this](QString category) { openSettings(category); })
                                   : std::function<void(QString)>(),
          },
          this))
{
}

DictationSetupViewModel::~DictationSetupViewModel()
{
    // The steps and the runtime go before the pause they point to; the
    // pause then gives the dictation key back.
    delete m_runtime;
    // Left to their QObject parent, these children would be deleted after this class's members,
    // m_pause included. Deleting a child here also takes it off the parent's list, so it is not
    // deleted twice.
    delete m_tryItOutStep;
    delete m_keyStep;
    delete m_permissionsStep;
}

void DictationSetupViewModel::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    // Shows the current step rather than the first: a move made before the view appeared has
    // changed m_step without showing anything.
    showStep(m_step);
}

void DictationSetupViewModel::next()
{
    if (m_step == Step::TryItOut || !m_canAdvance || m_dismissed)
        return;
    // The values run from 0 to 3, so DictationKey (2) leads to TryItOut (3); the check above keeps
    // the sum inside the enum.
    const Step to = Step(int(m_step) + 1);
    dictationSetupLog().info(u"Advancing from %1 → %2", pub(caseName(m_step)), pub(caseName(to)));
    goTo(to);
}

void DictationSetupViewModel::back()
{
    // Does not ask m_canAdvance, so a step that blocks Next can still be left backwards.
    if (m_step == Step::Welcome || m_dismissed)
        return;
    const Step to = Step(int(m_step) - 1);
    dictationSetupLog().info(u"Going back from %1 → %2", pub(caseName(m_step)), pub(caseName(to)));
    goTo(to);
}

void DictationSetupViewModel::finish()
{
    if (m_step != Step::TryItOut || !m_canAdvance || m_dismissed)
        return;
    dictationSetupLog().info(u"Setup wizard completed");
    dismiss();
}

void DictationSetupViewModel::close()
{
    if (m_dismissed)
        return;
    dictationSetupLog().info(u"Setup wizard dismissed via close button");
    dismiss();
}

void DictationSetupViewModel::dismiss()
{
    // Left before the signal, so the step has dropped its watches and ended a recording by the
    // time the window reacts.
    leaveStep(m_step);
    m_dismissed = true;
    Q_EMIT dismissedChanged();
}

void DictationSetupViewModel::goTo(Step step)
{
    leaveStep(m_step);
    m_step = step;
    Q_EMIT stepChanged();
    // Has to come before showStep: the key and practice steps may take Next away as they appear,
    // and a later call here would give it back. Going to TryItOut, this sets true and the step's
    // appear then sets false.
    setCanAdvance(true);
    if (m_appeared)
        showStep(step);
}

void DictationSetupViewModel::showStep(Step step)
{
    switch (step) {
    case Step::Welcome:
        break;
    case Step::Permissions:
        m_permissionsStep->appear();
        break;
    case Step::DictationKey:
        m_keyStep->appear();
        break;
    case Step::TryItOut:
        m_tryItOutStep->appear();
        break;
    }
}

void DictationSetupViewModel::leaveStep(Step step)
{
    switch (step) {
    case Step::Welcome:
        break;
    case Step::Permissions:
        m_permissionsStep->disappear();
        break;
    case Step::DictationKey:
        m_keyStep->disappear();
        break;
    case Step::TryItOut:
        m_tryItOutStep->disappear(); // runs on its own until the key is given back
        break;
    }
}

TryItOutRuntime *DictationSetupViewModel::ensureRuntime()
{
    const KeystrokeChord chord = TryItOutRuntime::resolveChord(m_services.defaults);
    // A runtime made for a key the user changed since would practise the
    // old key: make it again (it is stopped whenever the page is away).
    if (m_runtime && (m_runtime->chord() == chord || m_runtime->isRunning()))
        return m_runtime;
    // Reached with no runtime yet, or with a stopped one for another chord. The signal waits until
    // the new runtime is in place, so listeners do not read the deleted one.
    delete m_runtime;
    m_runtime = new TryItOutRuntime(
        chord, TryItOutRuntime::resolveKeyLabel(m_services.defaults),
        TryItOutRuntime::Services{
            m_services.makeHotkeyService,
            [select = m_services.selectStreaming] { return liveEngine(select); },
            &m_pause,
        },
        this);
    Q_EMIT runtimeChanged();
    return m_runtime;
}

void DictationSetupViewModel::setCanAdvance(bool canAdvance)
{
    if (canAdvance == m_canAdvance)
        return;
    m_canAdvance = canAdvance;
    Q_EMIT canAdvanceChanged();
}

void DictationSetupViewModel::openSettings(const QString &category)
{
    // Stored first, so the category is already set when the pane opens: "dictation" is written and
    // "settings.dictation" is opened.
    m_services.defaults.setValue(AppSettings::settingsLastCategory, category);
    if (m_services.navigator)
        m_services.navigator->open({QStringLiteral("settings.") + category, std::nullopt});
}

} // namespace Corvane

#include "moc_DictationSetupViewModel.cpp"
