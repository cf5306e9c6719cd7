/*
 * Loads the provider records, works out which of them need attention, and shapes both into rows
 * and chips for the pane. refresh() runs load() as a task and hands the result to setConfigs(),
 * which replaces the records, the attention set and both row models in one go. Sheets open and
 * close through present(), which swaps the sheet and its target text together. find() searches the
 * last loaded list, so ids from the view are checked against that and not against the store. The
 * cost threshold stands apart: it lives in the user defaults and is announced by an observer on
 * them.
 */
#include "Corvane/Screens/AIServices/ServicesSettingsViewModel.h"

#include "Corvane/Screens/AIServices/ProviderKindLabel.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"
#include "Integrations/LanguageModels/ProviderSettings/ProviderKindPresentation.h"
#include "Integrations/LanguageModels/Routing/ProviderConfigResolution.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"


#include <cmath>

namespace Corvane {

namespace {

using Config = std::shared_ptr<ProviderConfig>;

// A stored record whose key would go over plain http to another machine: it
// is never used, and its row asks for an edit. A custom server takes a key
// only optionally, so its stored key decides.
QCoro::Task<bool> needsAttention(KeychainCredentialStore &keychain, Config config)
{
    // An unknown kind gives no rule to judge the address by, so such a record is not flagged.
    const std::optional<ProviderKind> kind = config->kind();
    if (!kind)
        co_return false;
    const QString base = config->baseURL().value_or(QString());
    const QString anyKey = QStringLiteral("key");
    // Asked first as if a key were stored. When even that would not go out in the clear, the
    // keychain is not read for this record.
    if (!ProviderConfigResolution::sendsKeyInTheClear(*kind, base, anyKey))
        co_return false;
    // A kind that must have a key is flagged here without a keychain read, whether or not a key is
    // stored yet.
    if (ProviderKindPresentation::of(*kind).requiresAPIKey)
        co_return true;
    // Reached for kinds whose key is optional. The question is asked again with the key the
    // keychain holds, or with empty text when it holds none.
    std::optional<QString> key;
    try {
        key = co_await keychain.retrieve(CredentialKey::cloudLLM(config->id()));
    } catch (const std::exception &) {
        co_return true; // unknown: the row asks to be looked at rather than hide a key
    }
    co_return ProviderConfigResolution::sendsKeyInTheClear(*kind, base, key.value_or(QString()));
}

// Checks the records one after another, each waiting for its keychain read if it needs one. A
// failure of fetchAll() leaves as an exception and ends up in the error handler of refresh(),
// while needsAttention() turns a keychain failure into a flag, so one unreadable key does not cost
// the whole list.
QCoro::Task<ServicesSettingsViewModel::Loaded> load(ProviderConfigStore &store, KeychainCredentialStore &keychain)
{
    ServicesSettingsViewModel::Loaded loaded;
    loaded.configs = co_await store.fetchAll();
    for (const Config &config : loaded.configs) {
        if (co_await needsAttention(keychain, config))
            loaded.needAttention.insert(config->id());
    }
    co_return loaded;
}

const RoleTable<Config> &configRoles()
{
    static const RoleTable<Config> roles{
        {"configID", [](const Config &c) { return uuidText(c->id()); }},
        {"kind", [](const Config &c) { return c->kindRaw(); }},
        {"title",
         [](const Config &c) {
             // Falls back from the user's own name to the default name of the kind, then to the
             // stored raw text, so a record of unknown kind can still be told apart in the list.
             if (!c->displayName().isEmpty())
                 return c->displayName();
             return c->kind() ? ProviderKindPresentation::of(*c->kind()).defaultDisplayName : c->kindRaw();
         }},
        {"kindLabel", [](const Config &c) { return c->kind() ? providerKindLabel(*c->kind()) : c->kindRaw(); }},
        {"symbol",
         [](const Config &c) {
             return c->kind() ? ProviderKindPresentation::of(*c->kind()).systemImage : QStringLiteral("questionmark");
         }},
        {"modelID", [](const Config &c) { return c->modelID(); }},
        {"validated", [](const Config &c) { return c->lastValidatedAt().has_value(); }},
        {"lastValidatedAt", [](const Config &c) { return c->lastValidatedAt().value_or(QDateTime()); }},
        {"usable", [](const Config &c) { return c->isUsable(); }},
        {"validatedText",
         [](const Config &c) {
             // Worked out when the row is built, so the relative time stands still until the next
             // setConfigs().
             return c->lastValidatedAt() ? relativeTimeText(*c->lastValidatedAt(), QDateTime::currentDateTimeUtc())
                                         : QString();
         }},
    };
    return roles;
}

// The record roles, then "needsAttention" from the pane's own check.
QList<QByteArray> configRoleNames()
{
    // The extra name goes last because setConfigs() appends its value after those of
    // configRoles(). Names and values are matched by position, so both places must change
    // together.
    return configRoles().names() << QByteArrayLiteral("needsAttention");
}

// Counts for one provider kind. The chip's role turns the validated count into a yes or no: 3
// configured with 1 validated shows configuredCount 3 and validated true.
struct Chip
{
    ProviderKind kind;
    int configured = 0;
    int validated = 0;
};

const RoleTable<Chip> &chipRoles()
{
    static const RoleTable<Chip> roles{
        {"kind", [](const Chip &c) { return rawValue(c.kind); }},
        {"label", [](const Chip &c) { return providerKindLabel(c.kind); }},
        {"symbol", [](const Chip &c) { return ProviderKindPresentation::of(c.kind).systemImage; }},
        {"configuredCount", [](const Chip &c) { return c.configured; }},
        {"validated", [](const Chip &c) { return c.validated > 0; }},
    };
    return roles;
}

} // namespace

ServicesSettingsViewModel::ServicesSettingsViewModel(Services services, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_services(std::move(services))
    , m_log(Logger::make(QStringLiteral("ServicesSettingsViewModel")))
    , m_configsModel(configRoleNames())
    , m_chipsModel(chipRoles().names())
{
    // An empty list still yields a chip for each kind with zero counts, so the chips are there
    // before the first load has finished.
    setConfigs({});
    // setCostThreshold() emits nothing itself; costThresholdChanged comes from this observer.
    m_services.defaults.onChange(LanguageModelsSettings::costSoftWarningThreshold, this,
                                 [this](const double &) { Q_EMIT costThresholdChanged(); });
    refresh();
}

double ServicesSettingsViewModel::costThreshold() const
{
    return m_services.defaults.value(LanguageModelsSettings::costSoftWarningThreshold);
}

void ServicesSettingsViewModel::setCostThreshold(double value)
{
    // NaN would pass through both the clamp and the rounding and be stored, so it is dropped here
    // together with the infinities.
    if (!std::isfinite(value))
        return;
    // For 0.13 the division gives 2.6, which rounds to step 3, about 0.15; the outer rounding to
    // 15 cents removes the binary remainder. An input of 0.02 is first raised to 0.1, and 10.0 is
    // step 200 and stays as it is.
    const double clamped = std::clamp(value, costMinimum(), costMaximum());
    // Whole cents on the 0.05 grid, so the stored value prints exactly.
    const double snapped = std::round(std::round(clamped / costStep()) * costStep() * 100.0) / 100.0;
    // An equal value is skipped only when one is already stored. Choosing the default for the
    // first time is therefore still written and becomes an explicit entry.
    if (m_services.defaults.contains(LanguageModelsSettings::costSoftWarningThreshold) && snapped == costThreshold())
        return;
    m_services.defaults.setValue(LanguageModelsSettings::costSoftWarningThreshold, snapped);
}

QString ServicesSettingsViewModel::currencyText(double amount)
{
    return moneyText(amount, QStringLiteral("USD"), 2, 2);
}

ServicesSettingsViewModel::~ServicesSettingsViewModel() = default;

// presentNew() and presentEdit() compare these target texts with m_presentedSheet to tell a
// repeated request from one for another sheet.
QString ServicesSettingsViewModel::newTarget(ProviderKind kind)
{
    return QStringLiteral("new-") + rawValue(kind);
}

QString ServicesSettingsViewModel::editTarget(const QUuid &id)
{
    return QStringLiteral("edit-") + uuidText(id);
}

// A record of unknown kind has no kind() value and matches no argument, so it has a row in the
// list but counts towards no chip.
std::vector<std::shared_ptr<ProviderConfig>> ServicesSettingsViewModel::configs(ProviderKind kind) const
{
    std::vector<Config> out;
    for (const Config &config : m_configs) {
        if (config->kind() == kind)
            out.push_back(config);
    }
    return out;
}

int ServicesSettingsViewModel::validatedCount(ProviderKind kind) const
{
    int count = 0;
    for (const Config &config : configs(kind))
        count += config->lastValidatedAt().has_value() ? 1 : 0;
    return count;
}

// The members are replaced before the rows are built: the chip counts are taken from m_configs
// through configs(kind) and validatedCount(), and would describe the previous list otherwise.
void ServicesSettingsViewModel::setConfigs(Loaded loaded)
{
    m_configs = std::move(loaded.configs);
    m_needAttention = std::move(loaded.needAttention);
    std::vector<RowListModel::Row> rows;
    for (const Config &config : m_configs) {
        RowListModel::Row row = configRoles().row(uuidText(config->id()), config);
        row.values << m_needAttention.contains(config->id());
        rows.push_back(std::move(row));
    }
    m_configsModel.setRows(std::move(rows));
    std::vector<Chip> chips;
    for (ProviderKind kind : allCases<ProviderKind>())
        chips.push_back({kind, int(this->configs(kind).size()), validatedCount(kind)});
    m_chipsModel.setRows(chipRoles().rows(chips, [](const Chip &c) { return rawValue(c.kind); }));
}

void ServicesSettingsViewModel::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT loadingChanged();
}

void ServicesSettingsViewModel::setRefreshError(const QString &text)
{
    if (m_refreshError == text)
        return;
    m_refreshError = text;
    Q_EMIT refreshErrorChanged();
}

void ServicesSettingsViewModel::refresh()
{
    // Refreshes may overlap, so they are counted. With two running, the first to finish brings the
    // count to 1 and loading stays true; the second brings it to 0 and clears it. Both outcomes
    // must therefore count down.
    ++m_refreshes;
    setLoading(true);
    // The captured references name the store and the keychain themselves, so load() does not reach
    // through this view model while it runs.
    run([&store = m_services.configStore, &keychain = m_services.keychain] { return load(store, keychain); },
        [this](Loaded loaded) {
            setConfigs(std::move(loaded));
            setRefreshError({});
            setLoading(--m_refreshes > 0);
        },
        [this](const std::exception &error) {
            // setConfigs() is not called on failure, so the rows of the last successful load stay
            // visible beside the error.
            const QString text = QString::fromUtf8(error.what());
            setRefreshError(text);
            m_log.error(u"refresh failed: %1", pub(text));
            //% "The configured providers could not be loaded."
            showError(QT_TRID_NOOP("settings.services.error.loadFailed"));
            setLoading(--m_refreshes > 0);
        });
}

// Returns null when the id is not in the list. Text that is no UUID arrives here as a null id from
// QUuid::fromString().
std::shared_ptr<ProviderConfig> ServicesSettingsViewModel::find(const QUuid &id) const
{
    for (const Config &config : m_configs) {
        if (config->id() == id)
            return config;
    }
    return nullptr;
}

ProviderConfigSheetViewModel::Services ServicesSettingsViewModel::sheetServices() const
{
    // Filled by position, so the order must follow the fields of the sheet's Services struct.
    return {m_services.keychain, m_services.configStore, m_services.validate, m_services.now,
            m_services.errorAnalytics};
}

// Serves opening and closing alike; a null sheet closes. The target and the sheet are both set
// before the one signal their two properties share, so a view never reads a new target with an old
// sheet.
void ServicesSettingsViewModel::present(QString target, ProviderConfigSheetViewModel *sheet)
{
    // The old sheet may be the very object whose finished signal led here through dismissSheet().
    // Deleting it at once would destroy it in the middle of its own emit.
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = sheet;
    m_presentedSheet = std::move(target);
    if (m_sheet)
        QObject::connect(m_sheet, &ProviderConfigSheetViewModel::finished, this,
                         &ServicesSettingsViewModel::dismissSheet);
    Q_EMIT sheetChanged();
}

void ServicesSettingsViewModel::presentNew(const QString &kindText)
{
    const std::optional<ProviderKind> kind = enumFromRaw<ProviderKind>(kindText);
    if (!kind)
        return;
    const QString target = newTarget(*kind);
    // The same sheet stays when it is asked for again.
    if (m_sheet && m_presentedSheet == target)
        return;
    present(target, new ProviderConfigSheetViewModel(*kind, nullptr, sheetServices(), this));
}

void ServicesSettingsViewModel::presentEdit(const QString &idText)
{
    const QUuid id = QUuid::fromString(idText);
    const QString target = editTarget(id);
    // Tested before the lookup, so a repeated request leaves the open sheet and its input alone
    // even when the record has left the list.
    if (m_sheet && m_presentedSheet == target)
        return;
    const Config record = find(id);
    if (!record || !record->kind()) {
        // The row is stale: the record was removed (or cannot be edited).
        refresh();
        //% "This provider is no longer configured; the list was reloaded."
        showError(QT_TRID_NOOP("settings.services.error.editVanished"));
        return;
    }
    present(target, new ProviderConfigSheetViewModel(*record->kind(), record, sheetServices(), this));
}

void ServicesSettingsViewModel::dismissSheet()
{
    // m_sheet turns null by itself if the sheet is destroyed elsewhere, so a target text left
    // behind also counts as open and is cleared.
    if (!m_sheet && m_presentedSheet.isEmpty())
        return;
    present(QString(), nullptr);
    refresh();
}

void ServicesSettingsViewModel::deleteConfig(const QString &idText)
{
    const Config record = find(QUuid::fromString(idText));
    if (!record)
        return;
    run([this, record](CancellationToken token) -> QCoro::Task<void> {
        // Everything needed after the first wait is taken now. This view model may be gone by
        // then, so its members are not touched again until the token has been checked.
        KeychainCredentialStore &keychain = m_services.keychain;
        ProviderConfigStore &store = m_services.configStore;
        const Logger log = m_log;
        const QString id = uuidText(record->id());
        std::optional<QString> failure;
        try {
            co_await store.remove(record);
        } catch (const ProviderConfigStoreError &error) {
            // An absent row counts as success, so the run goes on to remove the key.
            if (error.code() == ProviderConfigStoreErrorCode::notFound)
                log.debug(u"Delete: row %1 already absent", pub(id));
            else
                failure = error.message();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        // Logged before the token check, so the failure is on record even if the pane has closed;
        // the error shown to the user comes after it.
        if (failure) {
            log.error(u"Delete failed for %1: %2", pub(id), pub(*failure));
            token.throwIfCancelled();
            setRefreshError(*failure);
            //% "The provider could not be deleted."
            showError(QT_TRID_NOOP("settings.services.error.deleteFailed"));
            co_return;
        }
        // The key goes second, so a record that could not be removed still has its key. A failure
        // here is logged without stopping the run, because the record is already gone and the list
        // has to be reloaded.
        try {
            co_await keychain.remove(CredentialKey::cloudLLM(record->id()));
        } catch (const std::exception &error) {
            log.error(u"Keychain delete failed for %1: %2", pub(id), pub(QString::fromUtf8(error.what())));
        }
        token.throwIfCancelled();
        refresh();
    });
}

} // namespace Corvane

#include "moc_ServicesSettingsViewModel.cpp"
