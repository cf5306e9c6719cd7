/*
 * Backs the dictation settings pane by translating between typed values and one settings store,
 * and by loading from services what the store cannot answer. Setters emit nothing themselves: the
 * store observer installed in the constructor sends the change signals, so a write from elsewhere
 * reaches the pane the same way. The constructor fills both lists with provisional rows, and
 * appear() starts the asynchronous reads that replace them. Provider loads are also restarted by
 * every settings change, with a newer load displacing an older one; engine checks are not.
 */
#include "Corvane/Screens/Dictation/DictationSettingsViewModel.h"

#include "Corvane/Dictation/DictationEngineID.h"
#include "Corvane/Pipeline/DictationRetentionPolicy.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/Hotkeys/DictationActivationMode.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Integrations/Hotkeys/DictationKeyPreset.h"
#include "Integrations/Hotkeys/DictationOverlayPosition.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/TextDelivery/PasteMode.h"
#include "Models/InstalledModel.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace Corvane {

namespace {

// The engines the pane offers, in picker order: on-device ones name the
// model variant they need, cloud ones the keychain item of their key.
struct DictationEngineOption
{
    // Also the key of the engine's row and the text kept in the engine setting, so a renamed id no
    // longer matches a choice stored earlier.
    const char *id;
    const char *titleId;
    // Null for cloud engines, which makes checkEngines() skip the installed-model test for them.
    const char *variant;
    // Empty for on-device engines. Its presence alone decides the isCloud value in
    // setEngineRows().
    std::optional<CredentialKey> key;
};

const std::vector<DictationEngineOption> &dictationEngineOptions()
{
    static const std::vector<DictationEngineOption> options = {
        //% "Whisper Small (English, on this computer)"
        {"local-whisper-small.en", QT_TRID_NOOP("dictation.engine.local.small"), "openai_whisper-small.en", {}},
        //% "Whisper Medium (English, on this computer)"
        {"local-whisper-medium.en", QT_TRID_NOOP("dictation.engine.local.medium"), "openai_whisper-medium.en", {}},
        //% "Whisper Large v3 (on this computer)"
        {"local-whisper-large-v3", QT_TRID_NOOP("dictation.engine.local.large"), "openai_whisper-large-v3", {}},
        //% "OpenAI Whisper (cloud)"
        {"cloud-openAIWhisper", QT_TRID_NOOP("dictation.engine.cloud.openai"), nullptr, CredentialKey::cloudSTTOpenAI},
        //% "ElevenLabs Scribe (cloud)"
        {"cloud-elevenLabsScribe", QT_TRID_NOOP("dictation.engine.cloud.elevenlabs"), nullptr,
         CredentialKey::cloudSTTElevenLabs},
        //% "Deepgram Nova (cloud)"
        {"cloud-deepgramNova", QT_TRID_NOOP("dictation.engine.cloud.deepgram"), nullptr,
         CredentialKey::cloudSTTDeepgram},
        //% "Groq (cloud)"
        {"cloud-groq", QT_TRID_NOOP("dictation.engine.cloud.groq"), nullptr, CredentialKey::cloudSTTGroq},
    };
    return options;
}

// Ids of engines that failed a check. An id in neither set counts as available, including one
// whose check could not be made. Each entry of the option table has either a variant or a key, so
// no id lands in both sets.
struct EngineAvailability
{
    std::set<QString> notInstalled;
    std::set<QString> noKey;
};

// Which engines cannot run now. A store or keychain that fails marks
// nothing: the pane then shows no warning it cannot back.
QCoro::Task<EngineAvailability> checkEngines(ModelStore *models, KeychainCredentialStore *credentials)
{
    EngineAvailability result;
    if (models) {
        try {
            auto listing = models->installedModels();
            const ModelStore::Rows rows = co_await std::move(listing);
            for (const DictationEngineOption &option : dictationEngineOptions()) {
                if (!option.variant)
                    continue;
                const QString variant = QString::fromLatin1(option.variant);
                // The listing may hold null rows, which match nothing. The comparison is exact:
                // with just "openai_whisper-medium.en" installed, the small and large engines are
                // marked and the medium one is not.
                if (std::none_of(rows.begin(), rows.end(),
                                 [&](const auto &row) { return row && row->variantID() == variant; }))
                    result.notInstalled.insert(QString::fromLatin1(option.id));
            }
        } catch (const std::exception &) {
        }
    }
    if (credentials) {
        for (const DictationEngineOption &option : dictationEngineOptions()) {
            if (!option.key)
                continue;
            // The try is inside the loop, so a failed read leaves that one engine unmarked and the
            // remaining keys are still checked. The model listing above is a single call, so its
            // failure leaves all the on-device engines unmarked.
            try {
                auto read = credentials->retrieve(*option.key);
                const std::optional<QString> stored = co_await std::move(read);
                // A stored key made only of spaces counts as no key, the same as an absent item.
                if (!stored || stored->trimmed().isEmpty())
                    result.noKey.insert(QString::fromLatin1(option.id));
            } catch (const std::exception &) {
            }
        }
    }
    co_return result;
}

// Text copies of what the list shows, so the rows do not depend on the fetched records staying
// alive.
struct ProviderOption
{
    QString id;
    QString displayName;
};

// Null and disabled records are left out. The caller gets the same empty list for a null store, a
// failed fetch and a store with nothing enabled, and so needs no error path of its own.
QCoro::Task<std::vector<ProviderOption>> enabledProviders(ProviderConfigStore *store)
{
    std::vector<ProviderOption> options;
    if (!store)
        co_return options;
    try {
        auto fetching = store->fetchAll();
        const auto configs = co_await std::move(fetching);
        for (const auto &config : configs) {
            if (config && config->isEnabled())
                options.push_back({config->id().toString(QUuid::WithoutBraces), config->displayName()});
        }
    } catch (const std::exception &) {
        options.clear(); // a failed fetch offers no provider
    }
    co_return options;
}

// Text that cannot be parsed reads as the standard policy. Nothing is written back here, so the
// stored text stays until storePolicy() replaces it.
DictationRetentionPolicy storedPolicy(const UserDefaults &defaults)
{
    return DictationRetentionPolicy::fromStorageString(defaults.value(PipelineSettings::dictationRetentionPolicy))
        .value_or(DictationRetentionPolicy::standard());
}

// Kind and number are stored together as one string. That is why setRetentionKind() and
// setRetentionCount() read the current policy first: each changes one half and has to supply the
// other.
void storePolicy(UserDefaults &defaults, const Logger &log, const DictationRetentionPolicy &policy)
{
    defaults.setValue(PipelineSettings::dictationRetentionPolicy, policy.storageString());
    log.info(u"Dictation history keeps %1", pub(policy.storageString()));
}

// Decides which store changes emit settingsChanged. A property added over a setting that fails
// this test would be written correctly, but its bindings would not hear of the change.
bool isPaneSetting(const QString &name)
{
    return name.startsWith(QLatin1String("dictation.")) || name == DictationSettings::defaultProviderConfigID.name();
}

} // namespace

// The session type is taken from m_services, not from the parameter, which has been moved from by
// then; this relies on m_services being declared first in the class. It is read once, in keeping
// with a CONSTANT property.
DictationSettingsViewModel::DictationSettingsViewModel(Services services, QObject *parent)
    : ViewModel(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("DictationSettingsViewModel")))
    , m_sessionType(m_services.sessionType ? m_services.sessionType() : QString())
    , m_aiServices({"providerId", "displayName"})
    , m_engines({"engineId", "title", "isCloud", "available", "unavailableReason"})
{
    // The gate takes the service by reference, so it can be made only when there is one.
    if (m_services.permissions)
        m_inputMonitoringGate = std::make_unique<PermissionGateViewModel>(
            PermissionGateViewModel::Gate::InputMonitoring, *m_services.permissions);
    // With both sets empty every engine reads as available and engineWarning() is empty, so the
    // pane shows no warning before refreshEngines() has delivered its result.
    setEngineRows({}, {});
    m_aiServices.setRows(fixedAIServiceRows());
    m_services.defaults.onAnyChange(this, [this](const QString &name) {
        if (isPaneSetting(name)) {
            Q_EMIT settingsChanged();
            // The warning depends on the chosen engine as well as on the rows, so picking another
            // engine has to announce it even though the rows stay the same.
            Q_EMIT engineWarningChanged();
        }
        // The insertion setting is of use only with the permission, so the status is read again
        // when it changes, without waiting for the next appear().
        if (name == DictationSettings::useAccessibilityInsertion.name())
            refreshAccessibility();
        // Any change may be the default provider's: check again.
        refreshProviders();
    });
}

bool DictationSettingsViewModel::isEnabled() const
{
    return m_services.defaults.value(DictationSettings::enabled);
}

void DictationSettingsViewModel::setEnabled(bool enabled)
{
    m_services.defaults.setValue(DictationSettings::enabled, enabled);
}

QString DictationSettingsViewModel::keyPreset() const
{
    const auto preset = DictationKeyPresets::current(m_services.defaults);
    return preset ? rawValue(*preset) : QString();
}

void DictationSettingsViewModel::setKeyPreset(const QString &preset)
{
    // Empty text means no preset and removes the stored value. An unknown name is different: it
    // fails the conversion below and leaves the stored preset as it was.
    if (preset.isEmpty()) {
        m_services.defaults.reset(DictationSettings::keyPreset);
        return;
    }
    if (const auto chosen = enumFromRaw<DictationKeyPreset>(preset))
        DictationKeyPresets::choose(m_services.defaults, *chosen);
}

QString DictationSettingsViewModel::shownKeyPreset() const
{
    return rawValue(DictationKeyPresets::presetInForce(m_services.defaults));
}

QString DictationSettingsViewModel::customChord() const
{
    return DictationKeyPresets::chordInForce(m_services.defaults).storageString();
}

bool DictationSettingsViewModel::recordCustomChord(const QString &storageString)
{
    const auto chord = KeystrokeChord::fromStorageString(storageString);
    if (!chord || !chord->canBeGlobalHotkey()) {
        m_log.info(u"Refused the recorded chord %1: it needs Ctrl, Alt or Super", pub(storageString));
        return false;
    }
    // What is stored is the parsed chord's own text, not the caller's spelling. The preset setting
    // is not written here; shownKeyPreset() and customChord() work out what is in force from the
    // store at their next read.
    m_services.defaults.setValue(DictationSettings::hotkey, chord->storageString());
    m_log.info(u"Recorded the dictation chord %1", pub(chord->storageString()));
    return true;
}

QString DictationSettingsViewModel::activationMode() const
{
    return rawValue(activationModeFromStored(m_services.defaults.value(DictationSettings::activationMode)));
}

void DictationSettingsViewModel::setActivationMode(const QString &mode)
{
    // A name that is no known mode is dropped without a write, so this setter cannot put
    // unreadable text in the store. setOverlayPosition() and setPasteMode() keep the same rule.
    if (const auto chosen = enumFromRaw<DictationActivationMode>(mode))
        m_services.defaults.setValue(DictationSettings::activationMode, rawValue(*chosen));
}

QString DictationSettingsViewModel::overlayPosition() const
{
    return rawValue(enumFromRaw<DictationOverlayPosition>(m_services.defaults.value(DictationSettings::overlayPosition))
                        .value_or(DictationOverlayPosition::topOfScreen));
}

void DictationSettingsViewModel::setOverlayPosition(const QString &position)
{
    if (const auto chosen = enumFromRaw<DictationOverlayPosition>(position))
        m_services.defaults.setValue(DictationSettings::overlayPosition, rawValue(*chosen));
}

bool DictationSettingsViewModel::isCustomModelEnabled() const
{
    return m_services.defaults.value(DictationSettings::customModelEnabled);
}

void DictationSettingsViewModel::setCustomModelEnabled(bool enabled)
{
    m_services.defaults.setValue(DictationSettings::customModelEnabled, enabled);
}

QString DictationSettingsViewModel::engineID() const
{
    return storedDictationEngineID(m_services.defaults);
}

void DictationSettingsViewModel::setEngineID(const QString &engineID)
{
    // Empty text is ignored, but other text is stored without being checked against the engine
    // list. An id that is not listed simply has no row, and engineWarning() then stays empty.
    if (!engineID.isEmpty())
        m_services.defaults.setValue(DictationSettings::engineID, engineID);
}

bool DictationSettingsViewModel::isHistoryEnabled() const
{
    return m_services.defaults.value(PipelineSettings::dictationHistoryEnabled);
}

void DictationSettingsViewModel::setHistoryEnabled(bool enabled)
{
    m_services.defaults.setValue(PipelineSettings::dictationHistoryEnabled, enabled);
}

bool DictationSettingsViewModel::isGrammarFixEnabled() const
{
    return m_services.defaults.value(DictationSettings::grammarFixEnabled);
}

void DictationSettingsViewModel::setGrammarFixEnabled(bool enabled)
{
    m_services.defaults.setValue(DictationSettings::grammarFixEnabled, enabled);
}

QString DictationSettingsViewModel::aiServiceProviderConfigID() const
{
    return m_services.defaults.value(DictationSettings::aiServiceProviderConfigID);
}

void DictationSettingsViewModel::setAIServiceProviderConfigID(const QString &id)
{
    // Empty text is stored like any other value, unlike in setEngineID(), because it is the id of
    // the "None" row.
    m_services.defaults.setValue(DictationSettings::aiServiceProviderConfigID, id);
}

bool DictationSettingsViewModel::useAccessibilityInsertion() const
{
    return m_services.defaults.value(DictationSettings::useAccessibilityInsertion);
}

void DictationSettingsViewModel::setUseAccessibilityInsertion(bool use)
{
    m_services.defaults.setValue(DictationSettings::useAccessibilityInsertion, use);
}

QString DictationSettingsViewModel::pasteMode() const
{
    // Compares with one mode instead of parsing, so empty or unknown stored text reads as
    // verbatim.
    return m_services.defaults.value(DictationSettings::pasteMode) == rawValue(PasteMode::characterByCharacter)
        ? rawValue(PasteMode::characterByCharacter)
        : rawValue(PasteMode::verbatim);
}

void DictationSettingsViewModel::setPasteMode(const QString &mode)
{
    if (const auto chosen = enumFromRaw<PasteMode>(mode))
        m_services.defaults.setValue(DictationSettings::pasteMode, rawValue(*chosen));
}

QString DictationSettingsViewModel::retentionKind() const
{
    switch (storedPolicy(m_services.defaults).kind) {
    case DictationRetentionPolicy::Kind::all:
        return QStringLiteral("all");
    case DictationRetentionPolicy::Kind::lastDays:
        return QStringLiteral("lastDays");
    case DictationRetentionPolicy::Kind::lastN:
        // Leaves the switch for the return below it, so the function ends in a value on every
        // path.
        break;
    }
    return QStringLiteral("lastN");
}

// The number means recordings for one kind and days for the other, so it is not carried across.
// From lastN with 200, choosing lastDays stores 30 days, and going back to lastN stores 50, not
// 200. Choosing lastN again while it is current keeps the 200.
void DictationSettingsViewModel::setRetentionKind(const QString &kind)
{
    const DictationRetentionPolicy current = storedPolicy(m_services.defaults);
    // Stays in place when the text names no kind: unlike the other setters, this one then stores
    // the standard policy instead of ignoring the call.
    DictationRetentionPolicy next = DictationRetentionPolicy::standard();
    if (kind == QLatin1String("all"))
        next = DictationRetentionPolicy::all();
    else if (kind == QLatin1String("lastN"))
        next = DictationRetentionPolicy::lastN(current.kind == DictationRetentionPolicy::Kind::lastN ? current.count
                                                                                                     : 50);
    else if (kind == QLatin1String("lastDays"))
        next = DictationRetentionPolicy::lastDays(
            current.kind == DictationRetentionPolicy::Kind::lastDays ? current.count : 30);
    storePolicy(m_services.defaults, m_log, next);
}

int DictationSettingsViewModel::retentionCount() const
{
    const DictationRetentionPolicy policy = storedPolicy(m_services.defaults);
    if (policy.kind == DictationRetentionPolicy::Kind::all)
        return 0;
    // Clamped as a 64-bit value before the conversion, so a stored number too large for int reads
    // as the largest int instead of wrapping, and one below 1 reads as 1. The limits of 500 and
    // 365 apply to writes, not here.
    return int(std::clamp<qint64>(policy.count, 1, std::numeric_limits<int>::max()));
}

void DictationSettingsViewModel::setRetentionCount(int count)
{
    const DictationRetentionPolicy current = storedPolicy(m_services.defaults);
    switch (current.kind) {
    case DictationRetentionPolicy::Kind::lastN:
        // The bound depends on the current kind: a count of 900 is stored as 500 here but as 365
        // for lastDays, and 0 becomes 1 for both.
        storePolicy(m_services.defaults, m_log, DictationRetentionPolicy::lastN(std::clamp(count, 1, 500)));
        break;
    case DictationRetentionPolicy::Kind::lastDays:
        storePolicy(m_services.defaults, m_log, DictationRetentionPolicy::lastDays(std::clamp(count, 1, 365)));
        break;
    case DictationRetentionPolicy::Kind::all:
        break; // no number to change
    }
}

int DictationSettingsViewModel::characterDelayMs() const
{
    // Goes through the same adjustment as the text delivery, so the pane shows the delay in use
    // even when the raw stored number differs.
    return int(
        DictationSettings::effectiveCharacterDelayMs(m_services.defaults.value(DictationSettings::characterDelayMs)));
}

void DictationSettingsViewModel::setCharacterDelayMs(int delay)
{
    // With the range of 5 to 50, a delay of 3 is stored as 5 and one of 80 as 50.
    m_services.defaults.setValue(
        DictationSettings::characterDelayMs,
        std::clamp<qint64>(delay, DictationSettings::minCharacterDelayMs, DictationSettings::maxCharacterDelayMs));
}

bool DictationSettingsViewModel::canRunSetup() const
{
    return m_services.navigator && m_services.navigator->canOpen(QStringLiteral("dictation-setup"));
}

void DictationSettingsViewModel::runSetup()
{
    // Asked again at the moment of opening, because QML reads canRunSetup as a constant and may
    // hold an earlier answer. The check also covers a null navigator.
    if (canRunSetup())
        m_services.navigator->open({QStringLiteral("dictation-setup"), std::nullopt});
}

void DictationSettingsViewModel::appear()
{
    // The reads started here do not wait for one another and may finish in any order; each one
    // updates its own state and sends its own signal.
    if (m_services.permissions) {
        // The work captures the service pointer and not the view model; members are touched only
        // in the completion handler.
        run([permissions = m_services.permissions] { return permissions->status(PermissionKind::inputMonitoring); },
            [this](PermissionStatus status) {
                const bool granted = status == PermissionStatus::granted;
                // The pane may appear many times, so the signal is sent only when the answer
                // differs from the last one.
                if (granted == m_inputMonitoringGranted)
                    return;
                m_inputMonitoringGranted = granted;
                Q_EMIT inputMonitoringGrantedChanged();
            });
    }
    refreshAccessibility();
    refreshProviders();
    refreshEngines();
}

void DictationSettingsViewModel::refreshAccessibility()
{
    if (!m_services.permissions)
        return;
    run([permissions = m_services.permissions] { return permissions->status(PermissionKind::accessibility); },
        [this](PermissionStatus status) {
            const bool granted = status == PermissionStatus::granted;
            if (granted == m_accessibilityGranted)
                return;
            m_accessibilityGranted = granted;
            Q_EMIT accessibilityGrantedChanged();
        });
}

void DictationSettingsViewModel::requestAccessibilityAccess()
{
    if (!m_services.permissions)
        return;
    run(
        [permissions = m_services.permissions]() -> QCoro::Task<PermissionStatus> {
            auto asking = permissions->request(PermissionKind::accessibility);
            // Awaited before the status is read, so the reading is taken after the request has
            // completed. The request's own result is not used; the status alone decides what the
            // pane shows.
            co_await std::move(asking);
            auto reading = permissions->status(PermissionKind::accessibility);
            co_return co_await std::move(reading);
        },
        [this](PermissionStatus status) {
            const bool granted = status == PermissionStatus::granted;
            if (granted == m_accessibilityGranted)
                return;
            m_accessibilityGranted = granted;
            Q_EMIT accessibilityGrantedChanged();
        });
}

QCoro::Task<bool> DictationSettingsViewModel::grammarFixAvailable(const UserDefaults &defaults,
                                                                  ProviderConfigStore *store)
{
    if (!store)
        co_return false;
    // The settings are read before the first co_await and not used after it, so the reference is
    // not needed once the fetch is under way.
    const QString text = defaults.value(DictationSettings::defaultProviderConfigID);
    // QUuid::fromString() also accepts a UUID in braces and turns unreadable text into a null id.
    // The pattern admits only the plain 8-4-4-4-12 hex form, in either case, so other text means
    // unavailable and the store is not asked.
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (text.isEmpty() || !canonical.match(text).hasMatch())
        co_return false;
    const QUuid id = QUuid::fromString(text);
    try {
        auto fetching = store->fetch(id);
        const auto config = co_await std::move(fetching);
        // A missing record gives the same answer as a disabled one.
        co_return config && config->isEnabled();
    } catch (const std::exception &error) {
        // This is a static method without access to m_log, so it keeps a logger of its own, made
        // at the first failure.
        static const Logger log = Logger::make(QStringLiteral("DictationSettingsViewModel"));
        log.error(u"providerConfigStore.config threw for grammar-fix availability %1: %2. Treating as unavailable.",
                  pub(id.toString(QUuid::WithoutBraces).toUpper()), pub(QString::fromUtf8(error.what())));
        co_return false;
    }
}

QString DictationSettingsViewModel::currentSessionType()
{
    // Other declared values, such as "tty", are not returned; they fall through to the display
    // variables below.
    const QString declared = qEnvironmentVariable("XDG_SESSION_TYPE").toLower();
    if (declared == QLatin1String("x11") || declared == QLatin1String("wayland"))
        return declared;
    // Must come before the DISPLAY test: a Wayland session with XWayland usually sets both
    // variables and would otherwise be reported as "x11".
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return QStringLiteral("wayland");
    if (qEnvironmentVariableIsSet("DISPLAY"))
        return QStringLiteral("x11");
    return {};
}

std::vector<RowListModel::Row> DictationSettingsViewModel::fixedAIServiceRows()
{
    const QString onDevice = DictationSettings::onDeviceAIService;
    // Each row is its key followed by its values, in the order of the role names given to the list
    // in the constructor.
    return {
        //% "None"
        {QString(), {QString(), qtTrId("dictation.settings.aiService.none")}},
        //% "On this computer (local model server)"
        {onDevice, {onDevice, qtTrId("dictation.settings.aiService.apple")}},
    };
}

void DictationSettingsViewModel::refreshProviders()
{
    // Two reads of the store, one after the other: a pane that is gone (or
    // a newer refresh) stops the load at the next one.
    run([this, &defaults = m_services.defaults, store = m_services.providerConfigs,
         token = m_providerLoads.next(lifetime())](CancellationToken) -> QCoro::Task<void> {
        const bool grammarFix = co_await settle(token, grammarFixAvailable(defaults, store));
        const std::vector<ProviderOption> providers = co_await settle(token, enabledProviders(store));
        // Nothing is changed until both reads are done, so a load stopped midway leaves the list
        // and the flag as they were. Starting again from the fixed rows drops providers that have
        // since been disabled or removed.
        std::vector<RowListModel::Row> rows = fixedAIServiceRows();
        for (const ProviderOption &option : providers)
            rows.push_back({option.id, {option.id, option.displayName}});
        m_aiServices.setRows(std::move(rows));
        if (grammarFix != m_grammarFixAvailable) {
            m_grammarFixAvailable = grammarFix;
            Q_EMIT grammarFixAvailableChanged();
        }
    });
}

// Runs from appear() and not from the settings observer, so a model installed or a key stored
// elsewhere shows up the next time the pane appears.
void DictationSettingsViewModel::refreshEngines()
{
    run([models = m_services.speechModels,
         credentials = m_services.credentials] { return checkEngines(models, credentials); },
        [this](EngineAvailability availability) { setEngineRows(availability.notInstalled, availability.noKey); });
}

void DictationSettingsViewModel::setEngineRows(const std::set<QString> &notInstalled, const std::set<QString> &noKey)
{
    std::vector<RowListModel::Row> rows;
    for (const DictationEngineOption &option : dictationEngineOptions()) {
        const QString id = QString::fromLatin1(option.id);
        QString title = qtTrId(option.titleId);
        QString reason;
        // Has to be tested before the general not-installed case, which would give the default
        // engine a warning. Here the title changes and the reason stays empty, so the row remains
        // available.
        if (notInstalled.count(id) && id == QLatin1String(kDefaultDictationEngineID)) {
            // The engine nobody chose: without its own model it is simply the
            // model the user installed, which is nothing to warn about.
            //% "Your default model (on this computer)"
            title = qtTrId("dictation.engine.local.defaultModel");
        } else if (notInstalled.count(id)) {
            //% "Not installed: dictation uses the default model"
            reason = qtTrId("dictation.engine.unavailable.notInstalled");
        } else if (noKey.count(id)) {
            //% "No API key: dictation uses the default model"
            reason = qtTrId("dictation.engine.unavailable.noKey");
        }
        // Availability is derived from the reason, so the two cannot disagree. If "cloud-groq" has
        // no key, its row gets the key text as reason, isCloud true and available false.
        rows.push_back({id, {id, title, option.key.has_value(), reason.isEmpty(), reason}});
    }
    m_engines.setRows(std::move(rows));
    // Sent after the rows are replaced, because engineWarning() reads its text from them; sent
    // earlier, it would make bindings pick up the old reason.
    Q_EMIT engineWarningChanged();
}

QString DictationSettingsViewModel::engineWarning() const
{
    // The stored id is looked up as a row key. A negative index means that the id is not a listed
    // engine, and there is then nothing to warn about.
    const int row = m_engines.indexOf(engineID());
    return row < 0 ? QString() : m_engines.value(row, "unavailableReason").toString();
}

} // namespace Corvane

#include "moc_DictationSettingsViewModel.cpp"
