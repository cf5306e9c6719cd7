/*
 * Finds out on each showing whether practice can run, and settles on one gate for the page to
 * show. appear blocks Next and starts resolve, which checks the microphone, then the streaming
 * selection. Only the Real gate starts the runtime and leaves Next to the attempt count; the other
 * outcomes allow Next, as practice cannot happen. appear and disappear raise m_showing, and a
 * coroutine that finds another number after a wait drops its answer.
 */
#include "Corvane/Screens/DictationSetup/DictationTryItOutStep.h"

#include "Corvane/VoiceMemos/CloudSTTEngineOptions.h"

#include "Corvane/Screens/DictationSetup/TryItOutRuntime.h"
#include "Permissions/PermissionsService.h"

#include <QMetaEnum>
#include <algorithm>

namespace Corvane {

namespace {

// Used for the count shown and for the Next verdict, so the two agree.
constexpr int requiredAttempts = 3;

} // namespace

DictationTryItOutStep::DictationTryItOutStep(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("DictationSetup.TryItOut")))
{
}

int DictationTryItOutStep::attemptsLeft() const
{
    if (!m_runtime)
        return requiredAttempts;
    // Practice may go on past the goal: one attempt leaves 2, while five leave 0 rather than -2.
    return std::max(0, requiredAttempts - m_runtime->attemptsCount());
}

QString DictationTryItOutStep::modelName() const
{
    // Works on a copy, since remove changes the string in place: "openai_whisper-small" reads
    // "small", and an id without that text stays whole.
    return QString(m_variantID).remove(QStringLiteral("openai_whisper-"));
}

QString DictationTryItOutStep::providerName() const
{
    return cloudProviderName(m_engineID);
}

QString DictationTryItOutStep::cloudProviderName(const QString &engineID)
{
    if (const auto known = CloudSTTEngineOptions::dictationEngineName(engineID))
        return *known;
    // Fallback for an id without a known name: "cloud-example" becomes "Example". An empty id
    // stays empty, and the check keeps name[0] off it.
    QString name = QString(engineID).remove(QStringLiteral("cloud-"));
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

void DictationTryItOutStep::appear()
{
    m_shown = true;
    const quint64 showing = ++m_showing;
    // The page starts afresh each time: nothing resolved yet.
    followRuntime(nullptr);
    m_variantID.clear();
    m_engineID.clear();
    setGate(Gate::Resolving);
    m_services.setCanAdvance(false);
    resolve(QPointer(this), showing);
}

QCoro::Task<void> DictationTryItOutStep::disappear()
{
    if (!m_shown)
        co_return;
    // Done before the first wait, so the showing has ended as soon as the call is made, even if
    // the caller does not await it. After the runtime's stop nothing of the step is touched.
    m_shown = false;
    ++m_showing; // a gate answer still under way is dropped
    if (QPointer<TryItOutRuntime> runtime = m_runtime) {
        auto stopping = runtime->stop();
        co_await std::move(stopping);
    }
}

QCoro::Task<void> DictationTryItOutStep::resolve(QPointer<DictationTryItOutStep> self, quint64 showing)
{
    // self needs no check up to the first wait, because appear calls this directly. Without a
    // permissions service the microphone question is skipped.
    if (PermissionsService *permissions = self->m_services.permissions) {
        auto asking = permissions->status(PermissionKind::microphone);
        const PermissionStatus microphone = co_await std::move(asking);
        if (!self || self->m_showing != showing)
            co_return;
        if (microphone != PermissionStatus::granted) {
            self->setGate(Gate::NeedsMicPermission);
            self->m_services.setCanAdvance(true);
            co_return;
        }
    }
    // Also what the switch sees when there is no selector or the selection failed: its default
    // reason then picks the gate.
    DictationStreamingSelection selection;
    if (self->m_services.selectStreaming) {
        try {
            auto selecting = self->m_services.selectStreaming();
            selection = co_await std::move(selecting);
        } catch (const std::exception &error) {
            // The step may have gone while the selection was failing, so even logging needs the
            // check.
            if (self)
                self->m_log.error(u"Try It Out engine selection failed: %1", pub(QString::fromUtf8(error.what())));
            selection = DictationStreamingSelection{};
        }
    }
    if (!self || self->m_showing != showing)
        co_return;
    using Reason = DictationStreamingSelection::Reason;
    switch (selection.reason) {
    case Reason::real: {
        // The selection's engine is not kept: every attempt makes its own.
        TryItOutRuntime *runtime = self->m_services.ensureRuntime();
        // Followed before the start, so no attempt goes unnoticed, and before setGate, which
        // compares the runtime too.
        self->followRuntime(runtime);
        self->setGate(Gate::Real);
        // Not awaited; the return that follows skips the setCanAdvance(true) at the end, so Next
        // stays blocked.
        startRuntime(self, QPointer(runtime), showing);
        co_return;
    }
    case Reason::missingModel:
        self->m_variantID = selection.variantID;
        self->setGate(Gate::MissingModel);
        break;
    case Reason::unsupportedHost:
        self->setGate(Gate::UnsupportedHost);
        break;
    case Reason::cloudPreviewUnavailable:
        self->m_engineID = selection.engineID;
        self->setGate(Gate::CloudPreviewUnavailable);
        break;
    }
    self->m_services.setCanAdvance(true);
}

QCoro::Task<void> DictationTryItOutStep::startRuntime(QPointer<DictationTryItOutStep> self,
                                                      QPointer<TryItOutRuntime> runtime, quint64 showing)
{
    auto starting = runtime->start();
    co_await std::move(starting);
    if (!self || !runtime || self->m_showing != showing)
        co_return;
    if (runtime->isHotkeyUnavailable()) {
        // Three attempts can never come: let the user finish without them.
        self->setGate(Gate::HotkeyUnavailable);
        self->m_services.setCanAdvance(true);
    }
}

void DictationTryItOutStep::followRuntime(TryItOutRuntime *runtime)
{
    // Drops the earlier connection, so following the same runtime on a later showing does not
    // report each attempt twice. Null just stops following, and attemptsLeft then reads 3.
    disconnect(m_attemptsWatch);
    m_runtime = runtime;
    if (runtime)
        m_attemptsWatch = connect(runtime, &TryItOutRuntime::attemptsCountChanged, this,
                                  &DictationTryItOutStep::attemptsChanged);
    Q_EMIT attemptsLeftChanged();
}

void DictationTryItOutStep::attemptsChanged()
{
    Q_EMIT attemptsLeftChanged();
    // Limited to the Real gate, so a late count change cannot take Next away again once
    // HotkeyUnavailable has allowed it.
    if (m_gate == Gate::Real && m_runtime)
        m_services.setCanAdvance(m_runtime->attemptsCount() >= requiredAttempts);
}

void DictationTryItOutStep::skip()
{
    m_services.setCanAdvance(true);
}

void DictationTryItOutStep::openMicrophoneSettings()
{
    if (m_services.permissions)
        m_services.permissions->openSystemSettings(PermissionKind::microphone);
}

void DictationTryItOutStep::openDictationSettings()
{
    if (m_services.openSettings)
        m_services.openSettings(QStringLiteral("dictation"));
}

void DictationTryItOutStep::setGate(Gate gate)
{
    // The ids and the runtime count as well as the gate: a second missing model, or a new runtime
    // under Real, must still notify. Callers therefore set them before calling.
    const auto shown = std::make_tuple(gate, m_variantID, m_engineID, m_runtime.data());
    if (shown == m_lastShown)
        return;
    m_lastShown = shown;
    m_gate = gate;
    if (gate != Gate::Resolving)
        m_log.info(u"Try It Out gate resolved: %1", pub(QString::fromLatin1(QMetaEnum::fromType<Gate>().valueToKey(int(gate)))));
    Q_EMIT gateChanged();
}

} // namespace Corvane

#include "moc_DictationTryItOutStep.cpp"
