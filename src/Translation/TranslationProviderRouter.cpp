/*
 * Keeps the real providers in a map and the demo provider in a member of its own. Choosing a
 * default, listing kinds and explaining a missing one all look up through provider(), so they
 * agree on what counts as filled. Changes to a slot or a reason are announced with
 * providersChanged(). The DeepL refresh reads the key asynchronously and then goes through
 * setProvider(), like any other change.
 */
#include "Translation/TranslationProviderRouter.h"

#include "Translation/TranslationSettings.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

namespace Corvane {

namespace {

// Both the search for a default and the list of available kinds walk this order. The demo kind is
// absent because it is tried separately, after these slots.
constexpr TranslationProviderKind kSlotOrder[] = {
    TranslationProviderKind::appleLocal, TranslationProviderKind::whisperLocal, TranslationProviderKind::deepl};

} // namespace

TranslationProviderRouter::TranslationProviderRouter(const UserDefaults &userDefaults,
                                                     std::shared_ptr<KeychainCredentialStore> credentialStore,
                                                     DeepLFactory makeDeepL,
                                                     std::shared_ptr<TranslationProvider> demoProvider, QObject *parent)
    : QObject(parent)
    , m_userDefaults(userDefaults)
    , m_credentialStore(std::move(credentialStore))
    , m_makeDeepL(std::move(makeDeepL))
    , m_demoProvider(std::move(demoProvider))
    , m_log(Logger::make(QStringLiteral("TranslationProviderRouter")))
{
}

TranslationProviderRouter::~TranslationProviderRouter() = default;

void TranslationProviderRouter::setProvider(TranslationProviderKind kind, std::shared_ptr<TranslationProvider> provider)
{
    if (kind == TranslationProviderKind::fake) {
        m_demoProvider = std::move(provider);
    } else if (provider) {
        m_slots[kind] = std::move(provider);
    } else {
        // Erasing the entry, not storing null, keeps presence in the map equal to a filled slot. A
        // reason recorded for the kind is left alone and shows again once the slot is empty.
        m_slots.erase(kind);
    }
    Q_EMIT providersChanged();
}

void TranslationProviderRouter::setUnavailableReason(TranslationProviderKind kind, QString reason)
{
    if (reason.isEmpty())
        m_unavailableReasons.erase(kind);
    else
        m_unavailableReasons[kind] = std::move(reason);
    Q_EMIT providersChanged();
}

std::shared_ptr<TranslationProvider> TranslationProviderRouter::provider(TranslationProviderKind kind) const
{
    if (kind == TranslationProviderKind::fake)
        return m_demoProvider;
    const auto it = m_slots.find(kind);
    return it == m_slots.end() ? nullptr : it->second;
}

std::shared_ptr<TranslationProvider> TranslationProviderRouter::defaultProvider() const
{
    // A setting that names no kind, or a kind without a provider, falls through to the fixed
    // order: with "deepl" stored and only whisperLocal filled, whisperLocal is returned.
    if (const auto stored = enumFromRaw<TranslationProviderKind>(
            m_userDefaults.value(TranslationSettings::defaultProviderID))) {
        if (auto chosen = provider(*stored))
            return chosen;
    }
    for (const TranslationProviderKind kind : kSlotOrder) {
        if (auto filled = provider(kind))
            return filled;
    }
    return m_demoProvider;
}

QList<TranslationProviderKind> TranslationProviderRouter::availableProviderKinds() const
{
    QList<TranslationProviderKind> kinds;
    for (const TranslationProviderKind kind : kSlotOrder) {
        if (provider(kind))
            kinds.append(kind);
    }
    // Mirrors the last resort of defaultProvider(): one filled slot is enough to keep the demo
    // kind off the list.
    if (kinds.isEmpty() && m_demoProvider)
        kinds.append(TranslationProviderKind::fake);
    return kinds;
}

QString TranslationProviderRouter::unavailableReason(TranslationProviderKind kind) const
{
    // Checked first, so a reason recorded earlier does not show while the slot is filled.
    if (provider(kind))
        return {};
    if (const auto given = m_unavailableReasons.find(kind); given != m_unavailableReasons.end())
        return given->second;
    switch (kind) {
    case TranslationProviderKind::appleLocal:
        return QStringLiteral("No on-device text translation engine is available on this system.");
    case TranslationProviderKind::whisperLocal:
        return QStringLiteral("No on-device speech model is installed as the default model.");
    case TranslationProviderKind::deepl:
        return QStringLiteral("No DeepL key is stored.");
    case TranslationProviderKind::fake:
        return QStringLiteral("Demo translations are only offered in the demo.");
    }
    return {};
}

QCoro::Task<void> TranslationProviderRouter::refreshDeepLConfiguration()
{
    // Without a store the slot stays as it is and no signal is sent.
    if (!m_credentialStore) {
        m_log.debug(u"refreshDeepLConfiguration: no credential store wired.");
        co_return;
    }
    // The router can be destroyed while the keychain read is suspended. The guarded pointer then
    // becomes null, so members may be touched after the await only once self has been checked; the
    // logger is copied to be independent of the router.
    QPointer<TranslationProviderRouter> self(this);
    const Logger log = m_log;
    // Stays null when the key is absent or empty, when there is no factory, or when an exception
    // is caught, and a null provider empties the slot at the end.
    std::shared_ptr<TranslationProvider> deepL;
    try {
        auto read = m_credentialStore->retrieve(CredentialKey::translationDeepL);
        const std::optional<QString> key = co_await std::move(read);
        if (!self)
            co_return;
        if (key && !key->isEmpty() && m_makeDeepL)
            deepL = m_makeDeepL();
        log.info(deepL ? u"DeepL key present — provider slot populated."
                       : u"DeepL key absent — provider slot cleared.");
    } catch (const std::exception &error) {
        // A failed read also resumes after a suspension, so the same check is needed before the
        // shared step below uses the router.
        if (!self)
            co_return;
        log.error(u"refreshDeepLConfiguration failed: %1", pub(QString::fromUtf8(error.what())));
    }
    // Reached after success and failure alike. A refresh with an unchanged key still installs a
    // new provider, while callers holding the old shared pointer keep that one alive.
    setProvider(TranslationProviderKind::deepl, std::move(deepL));
}

} // namespace Corvane

#include "moc_TranslationProviderRouter.cpp"
