/*
 * Feeds the translation settings pane and carries out its key, provider and threshold changes.
 * Setters for the pane's own state compare first and signal only on a difference, so the refresh
 * methods can be called freely. The two stored settings work differently: their setters just write
 * to the defaults, and the observers registered in the constructor emit the change signals. Key
 * changes share one busy flag and go through run(), with a work part that holds only services and
 * two handlers that touch the pane. Usage is read from the router's current DeepL provider after
 * each event that may have changed it.
 */
#include "Corvane/Screens/Translation/TranslationSettingsViewModel.h"

#include "Translation/DeepLTranslationProvider.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/TranslationSettings.h"
#include "Platform/TextFormat.h"
#include "Platform/CorvaneError.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/UserDefaults.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

// Built once, on first use. The constructor takes the column names from this table and
// refreshProviders() takes the rows, so the two cannot drift apart.
const RoleTable<TranslationProviderKind> &providerKindRoles()
{
    static const RoleTable<TranslationProviderKind> roles{
        {"value", [](const TranslationProviderKind &kind) { return rawValue(kind); }},
        {"title", [](const TranslationProviderKind &kind) { return TranslationSettingsViewModel::providerTitle(kind); }},
    };
    return roles;
}

// Characters that must never reach a request header: C0 and C1 controls,
// DEL and the Unicode line and paragraph separators.
bool breaksAHeader(QChar c)
{
    const char16_t u = c.unicode();
    // A tab (0x09) is refused, while a space (0x20) and a no-break space (0xa0) lie just outside
    // the ranges and pass.
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

} // namespace

// Trimming comes before the check, so a line break pasted after the key does no harm: "ab\n" gives
// "ab" and is accepted, "a\nb" is refused. Blank text gives an empty key that is not refused, so
// callers must test for emptiness themselves.
TranslationSettingsViewModel::KeyInput TranslationSettingsViewModel::readKeyInput(const QString &typed)
{
    KeyInput input;
    input.key = typed.trimmed();
    input.refused = std::any_of(input.key.cbegin(), input.key.cend(), breaksAHeader);
    return input;
}

// The test callback captures this, which holds because m_connection is a member and ends with the
// pane. It is declared after the services, log and provider rows, so it is destroyed before them.
// The defaults are held by reference and must outlive this object.
TranslationSettingsViewModel::TranslationSettingsViewModel(Services services, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("TranslationSettings")))
    , m_providers(providerKindRoles().names())
    , m_connection([this] { return testDeepLConnection(); }, this)
{
    refreshProviders();
    // On a router change the rows and the usage are renewed before the signals go out, so a
    // listener reads the new state. defaultProviderChanged is emitted although the stored id is
    // the same, because its index depends on the rows.
    if (m_services.router) {
        connect(m_services.router.get(), &TranslationProviderRouter::providersChanged, this, [this] {
            refreshProviders();
            refreshUsage();
            Q_EMIT providersChanged();
            Q_EMIT defaultProviderChanged();
        });
    }
    // These observers are where a stored change becomes a signal; setDefaultProviderID() and
    // setSoftWarningThreshold() emit nothing themselves.
    m_services.defaults.onChange(TranslationSettings::defaultProviderID, this,
                                 [this](const QString &) { Q_EMIT defaultProviderChanged(); });
    m_services.defaults.onChange(TranslationSettings::costSoftWarningThreshold, this,
                                 [this](const double &) { Q_EMIT thresholdChanged(); });
}

TranslationSettingsViewModel::~TranslationSettingsViewModel() = default;

QString TranslationSettingsViewModel::providerTitle(TranslationProviderKind kind)
{
    switch (kind) {
    case TranslationProviderKind::appleLocal:
        //% "On this computer (system)"
        return qtTrId("translation.provider.apple.label");
    case TranslationProviderKind::whisperLocal:
        //% "Whisper (on this computer)"
        return qtTrId("translation.provider.whisper.label");
    case TranslationProviderKind::deepl:
        //% "DeepL"
        return qtTrId("translation.provider.deepl.label");
    case TranslationProviderKind::fake:
        //% "Demo translations"
        return qtTrId("translation.provider.fake.label");
    }
    // Reached by a kind that has no case above, which then shows its raw value instead of an empty
    // title.
    return rawValue(kind);
}

QString TranslationSettingsViewModel::planTitle(DeepLSubscriptionType plan)
{
    switch (plan) {
    case DeepLSubscriptionType::free:
        //% "Free"
        return qtTrId("translation.deepl.subscription.free");
    case DeepLSubscriptionType::pro:
        //% "Pro"
        return qtTrId("translation.deepl.subscription.pro");
    case DeepLSubscriptionType::proAdvanced:
        //% "Pro Advanced"
        return qtTrId("translation.deepl.subscription.proAdvanced");
    case DeepLSubscriptionType::business:
        //% "Business"
        return qtTrId("translation.deepl.subscription.business");
    }
    return rawValue(plan);
}

// ---- providers ---------------------------------------------------------------

bool TranslationSettingsViewModel::whisperAvailable() const
{
    return m_services.router && m_services.router->provider(TranslationProviderKind::whisperLocal) != nullptr;
}

bool TranslationSettingsViewModel::deepLAvailable() const
{
    return m_services.router && m_services.router->provider(TranslationProviderKind::deepl) != nullptr;
}

void TranslationSettingsViewModel::refreshProviders()
{
    // Without a router the demo kind is the one row, and so the one value setDefaultProviderID()
    // accepts.
    const QList<TranslationProviderKind> kinds = m_services.router
        ? m_services.router->availableProviderKinds()
        : QList<TranslationProviderKind>{TranslationProviderKind::fake};
    std::vector<RowListModel::Row> rows;
    for (const TranslationProviderKind kind : kinds)
        rows.push_back(providerKindRoles().row(rawValue(kind), kind));
    m_providers.setRows(std::move(rows));
}

QString TranslationSettingsViewModel::defaultProviderID() const
{
    return m_services.defaults.value(TranslationSettings::defaultProviderID);
}

void TranslationSettingsViewModel::setDefaultProviderID(const QString &value)
{
    // The rows decide what may be stored: an id that is not among them is dropped without a
    // signal.
    if (m_providers.indexOf(value) < 0)
        return;
    // The contains() test matters when nothing is stored yet: picking the provider that already
    // reads as the default still writes it, which turns it into an explicit choice.
    if (m_services.defaults.contains(TranslationSettings::defaultProviderID) && defaultProviderID() == value)
        return;
    m_services.defaults.setValue(TranslationSettings::defaultProviderID, value);
}

// ---- cost threshold ----------------------------------------------------------

double TranslationSettingsViewModel::softWarningThreshold() const
{
    const double stored = m_services.defaults.value(TranslationSettings::costSoftWarningThreshold);
    // std::clamp gives no dependable result for NaN, so a stored value that is not finite is
    // replaced by the default first. A finite one outside the range is only read differently: 9.0
    // reads as 5.0 and stays stored as 9.0.
    if (!std::isfinite(stored))
        return TranslationSettings::costSoftWarningThreshold.defaultValue();
    return std::clamp(stored, thresholdMinimum(), thresholdMaximum());
}

// The value is clamped, then rounded to twentieths: 1.23 × 20 is 24.6, which rounds to 25 and
// gives 1.25. Both limits lie on that grid (2 / 20 and 100 / 20), so rounding cannot leave the
// range.
void TranslationSettingsViewModel::setSoftWarningThreshold(double value)
{
    if (!std::isfinite(value))
        return;
    // Whole twentieths of a dollar, so repeated steps never drift.
    const double snapped = std::round(std::clamp(value, thresholdMinimum(), thresholdMaximum()) * 20.0) / 20.0;
    // The comparison uses the raw stored value, not the clamped reading, so a stored 9.0 is
    // replaced when 5.0 is set.
    if (m_services.defaults.contains(TranslationSettings::costSoftWarningThreshold)
        && snapped == m_services.defaults.value(TranslationSettings::costSoftWarningThreshold))
        return;
    m_services.defaults.setValue(TranslationSettings::costSoftWarningThreshold, snapped);
}

void TranslationSettingsViewModel::stepThreshold(int steps)
{
    // Steps start from the clamped reading, and negative ones lower it: two steps down from 1.00
    // give 0.90, and one step up from 5.00 stays at 5.00.
    setSoftWarningThreshold(softWarningThreshold() + steps * thresholdStep());
}

QString TranslationSettingsViewModel::thresholdText() const
{
    return moneyText(softWarningThreshold(), QStringLiteral("USD"), 2, 2);
}

// ---- the key -----------------------------------------------------------------

void TranslationSettingsViewModel::setKeyBuffer(const QString &text)
{
    if (text == m_keyBuffer)
        return;
    // The text is kept as typed, untrimmed, so the field does not change under the user's cursor.
    // Trimming happens where the key is read.
    m_keyBuffer = text;
    Q_EMIT keyChanged();
}

QString TranslationSettingsViewModel::keyProblem() const
{
    if (!readKeyInput(m_keyBuffer).refused)
        return {};
    //% "The key contains a line break or a control character. Paste the key alone."
    return qtTrId("translation.deepl.key.invalid");
}

bool TranslationSettingsViewModel::canSaveKey() const
{
    // The same conditions guard saveKey(), which can be invoked without asking here first.
    const KeyInput input = readKeyInput(m_keyBuffer);
    return hasCredentialStore() && !m_keyBusy && !input.key.isEmpty() && !input.refused;
}

void TranslationSettingsViewModel::setHasStoredKey(bool value)
{
    if (value == m_hasStoredKey)
        return;
    m_hasStoredKey = value;
    Q_EMIT keyChanged();
    Q_EMIT providersChanged(); // canTestConnection
}

void TranslationSettingsViewModel::setKeyBusy(bool value)
{
    if (value == m_keyBusy)
        return;
    m_keyBusy = value;
    Q_EMIT keyChanged();
}

void TranslationSettingsViewModel::setKeychainErrorMessage(const QString &message)
{
    if (message == m_keychainErrorMessage)
        return;
    m_keychainErrorMessage = message;
    Q_EMIT keychainErrorMessageChanged();
}

void TranslationSettingsViewModel::clearKeychainError()
{
    setKeychainErrorMessage({});
}

void TranslationSettingsViewModel::appear()
{
    // The usage does not wait for the key state: refreshUsage() asks the router's provider and
    // never looks at m_hasStoredKey.
    loadKeyState();
    refreshUsage();
}

void TranslationSettingsViewModel::loadKeyState()
{
    // Without a store m_hasStoredKey keeps its initial false, so canTestConnection() stays false
    // as well.
    if (!m_services.credentials)
        return;
    // An empty stored string counts as no key, the same as a missing entry.
    run([credentials = m_services.credentials] { return credentials->retrieve(CredentialKey::translationDeepL); },
        [this](std::optional<QString> key) { setHasStoredKey(key && !key->isEmpty()); },
        // An unreadable keychain reads as no key.
        [this](const std::exception &) { setHasStoredKey(false); });
}

void TranslationSettingsViewModel::saveKey()
{
    const KeyInput input = readKeyInput(m_keyBuffer);
    if (input.key.isEmpty() || !m_services.credentials)
        return;
    if (m_keyBusy) {
        m_log.debug(u"saveKey() ignored — a key change is in flight");
        return;
    }
    if (input.refused) {
        m_log.debug(u"saveKey() ignored — the key has control characters");
        return;
    }
    // Set before the work starts, so a second save or a remove is turned away from here until one
    // of the handlers clears it.
    setKeyBusy(true);
    // The write and the router's refresh capture only services, so both end
    // even when the pane closes meanwhile.
    run(
        [credentials = m_services.credentials, router = m_services.router, key = input.key]() -> QCoro::Task<void> {
            // The router is refreshed only after the write has ended. If the write throws, the
            // refresh is skipped and the error handler runs.
            co_await credentials->write(key, CredentialKey::translationDeepL);
            if (router)
                co_await router->refreshDeepLConfiguration();
        },
        [this, saved = m_keyBuffer] {
            // Both handlers clear the flag, or saving and removing would stay locked. `saved` is
            // the untrimmed field text: compared with the trimmed key, a key pasted with a
            // trailing line break would never be cleared from the field.
            setKeyBusy(false);
            m_log.info(u"Stored the DeepL key");
            // Text typed while the save ran is kept.
            if (m_keyBuffer == saved)
                setKeyBuffer(QString());
            setHasStoredKey(true);
            refreshUsage();
        },
        [this](const std::exception &error) {
            setKeyBusy(false);
            const QString description = errorDescription(error);
            m_log.error(u"Failed to store DeepL key: %1", pub(description));
            setKeychainErrorMessage(description);
        });
}

void TranslationSettingsViewModel::removeKey()
{
    if (!m_services.credentials)
        return;
    if (m_keyBusy) {
        m_log.debug(u"removeKey() ignored — a key change is in flight");
        return;
    }
    // The same flag as in saveKey(), so a remove cannot overlap a save either.
    setKeyBusy(true);
    run(
        [credentials = m_services.credentials, router = m_services.router]() -> QCoro::Task<void> {
            co_await credentials->remove(CredentialKey::translationDeepL);
            if (router)
                co_await router->refreshDeepLConfiguration();
        },
        [this] {
            setKeyBusy(false);
            m_log.info(u"Removed the DeepL key");
            setHasStoredKey(false);
            // The usage belonged to the removed key, so it is cleared outright, which also empties
            // the usage and plan texts.
            setUsage(std::nullopt);
        },
        [this](const std::exception &error) {
            setKeyBusy(false);
            const QString description = errorDescription(error);
            m_log.error(u"Failed to remove DeepL key: %1", pub(description));
            setKeychainErrorMessage(description);
        });
}

// ---- usage and the connection test -------------------------------------------

void TranslationSettingsViewModel::setUsage(std::optional<DeepLUsage> usage)
{
    if (usage == m_usage)
        return;
    m_usage = std::move(usage);
    Q_EMIT usageChanged();
}

void TranslationSettingsViewModel::refreshUsage()
{
    // liveUsage() is called on the concrete DeepL class, hence the cast. It gives null when the
    // slot is empty or holds another class, and the usage is then cleared.
    const auto deepL = m_services.router
        ? std::dynamic_pointer_cast<DeepLTranslationProvider>(m_services.router->provider(TranslationProviderKind::deepl))
        : nullptr;
    setUsage(deepL ? deepL->liveUsage() : std::nullopt);
}

QString TranslationSettingsViewModel::usageText() const
{
    if (!m_usage)
        return {};
    // The default locale groups the digits, so 1200 of 5000 reads "1,200 / 5,000 chars" in US
    // English.
    const QLocale locale;
    return locale.toString(m_usage->used) + QStringLiteral(" / ") + locale.toString(m_usage->limit)
        + QStringLiteral(" chars");
}

QString TranslationSettingsViewModel::planText() const
{
    return m_usage ? planTitle(m_usage->subscriptionType) : QString();
}

QCoro::Task<DeepLConnectButtonModel::Outcome> TranslationSettingsViewModel::testDeepLConnection()
{
    // The shared pointer lives in the coroutine's frame and keeps the provider alive through the
    // wait, even if the router drops it meanwhile.
    const std::shared_ptr<TranslationProvider> provider = m_services.router
        ? m_services.router->provider(TranslationProviderKind::deepl)
        : nullptr;
    if (!provider)
        co_return DeepLConnectButtonModel::Outcome{false, QStringLiteral("DeepL: no key configured")};
    QPointer<TranslationSettingsViewModel> self(this);
    DeepLConnectButtonModel::Outcome outcome;
    try {
        auto translating = provider->translate(QStringLiteral("a"), TranslationLanguage::english(),
                                               TranslationLanguage{QStringLiteral("de"), QStringLiteral("German")});
        co_await std::move(translating);
        // Reached only when the translation did not throw; the translated text itself is not
        // looked at.
        outcome.succeeded = true;
    } catch (const TranslationError &error) {
        outcome.message = error.code() == TranslationErrorCode::unsupportedLanguage ? error.message() : error.payload();
    } catch (const std::exception &error) {
        outcome.message = errorDescription(error);
    }
    // The pane may have been destroyed during the wait. From here the members may be used only if
    // it still exists; the outcome is a local and can be returned either way.
    if (!self)
        co_return outcome;
    if (outcome.succeeded) {
        m_log.info(u"DeepL connection test succeeded");
        refreshUsage();
    } else {
        m_log.notice(u"DeepL connection test failed: %1", pub(outcome.message));
    }
    co_return outcome;
}

} // namespace Corvane

#include "moc_TranslationSettingsViewModel.cpp"
