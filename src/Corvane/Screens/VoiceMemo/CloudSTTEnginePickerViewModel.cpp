/*
 * Keeps a list of engine options, the chosen engine and a duration in step, and announces what
 * follows from them: whether the choice is offered, its row and its estimated cost. The list
 * starts with the local option alone; reload() and reloadOptions() both fetch the configured
 * providers and end in applyProviders(). A method that changes one of the three inputs first
 * records the old derived values, then makes its change and calls publish(), which signals the
 * differences. The choice is stored apart from the list, so it survives a reload that no longer
 * offers it.
 */
#include "Corvane/Screens/VoiceMemo/CloudSTTEnginePickerViewModel.h"

#include "Platform/Credentials/KeychainCredentialStore.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

const RoleTable<CloudSTTEngineOption> &optionRoles()
{
    // The separate flag tells an option without a cost line from one whose line is empty, since
    // both give an empty string in costEstimateLine.
    static const RoleTable<CloudSTTEngineOption> roles{
        {"choice", [](const CloudSTTEngineOption &o) { return o.id(); }},
        {"displayName", [](const CloudSTTEngineOption &o) { return o.displayName; }},
        {"costEstimateLine", [](const CloudSTTEngineOption &o) { return o.costEstimateLine.value_or(QString()); }},
        {"hasCostEstimateLine", [](const CloudSTTEngineOption &o) { return o.costEstimateLine.has_value(); }},
    };
    return roles;
}

} // namespace

CloudSTTEnginePickerViewModel::CloudSTTEnginePickerViewModel(std::shared_ptr<KeychainCredentialStore> credentialStore,
                                                             double durationSeconds,
                                                             CloudSTTEngineOptions::AdapterFactory adapterFactory,
                                                             QObject *parent)
    : Corvane::ViewModel(parent)
    , m_credentialStore(std::move(credentialStore))
    , m_adapterFactory(std::move(adapterFactory))
    , m_options{CloudSTTEngineOptions::localOption()}
    , m_durationSeconds(durationSeconds)
    , m_optionsModel(optionRoles().names())
{
    // The rows are filled directly because setOptions() would return early here: m_options already
    // holds this list.
    m_optionsModel.setRows(optionRoles().rows(m_options, [](const CloudSTTEngineOption &o) { return o.id(); }));
}

void CloudSTTEnginePickerViewModel::setEngineChoice(const CloudSTTEngineChoice &choice)
{
    if (choice == m_choice)
        return;
    // Both values must be taken before m_choice changes; otherwise publish() would compare the new
    // state with itself and signal nothing. The new choice need not be in the list.
    const bool wasOffered = choiceOffered();
    const std::optional<double> previousEstimate = estimatedCostUSD();
    m_choice = choice;
    Q_EMIT choiceChanged();
    publish(wasOffered, previousEstimate);
}

void CloudSTTEnginePickerViewModel::setChoiceText(const QString &text)
{
    // Text that does not parse leaves the current choice as it is.
    if (const auto choice = CloudSTTEngineChoice::fromStoredForm(text))
        setEngineChoice(*choice);
}

int CloudSTTEnginePickerViewModel::choiceIndex() const
{
    const auto found = std::find_if(m_options.cbegin(), m_options.cend(),
                                    [this](const CloudSTTEngineOption &option) { return option.choice == m_choice; });
    return found == m_options.cend() ? -1 : int(found - m_options.cbegin());
}

QString CloudSTTEnginePickerViewModel::choiceName() const
{
    // The name is made from the choice and not from its row, so a choice that is not offered still
    // has one.
    return CloudSTTEngineOptions::displayName(m_choice);
}

bool CloudSTTEnginePickerViewModel::choiceOffered() const
{
    return std::any_of(m_options.cbegin(), m_options.cend(),
                       [this](const CloudSTTEngineOption &option) { return option.choice == m_choice; });
}

void CloudSTTEnginePickerViewModel::setDurationSeconds(double seconds)
{
    // Taken before the duration is assigned, because the estimate is computed from it.
    const std::optional<double> previousEstimate = estimatedCostUSD();
    // NaN never equals itself: compare the bits that matter.
    const bool same = seconds == m_durationSeconds || (std::isnan(seconds) && std::isnan(m_durationSeconds));
    m_durationSeconds = seconds;
    if (!same)
        Q_EMIT durationSecondsChanged();
    // Every assignment rebuilds the cost lines, an equal one included.
    const bool wasOffered = choiceOffered();
    // The present options are reworked for the new duration, without asking the keychain again. An
    // equal result is dropped in setOptions().
    setOptions(CloudSTTEngineOptions::withDuration(m_options, m_durationSeconds));
    publish(wasOffered, previousEstimate);
}

std::optional<double> CloudSTTEnginePickerViewModel::estimatedCostUSD() const
{
    // Computed anew on each call from the options, the choice and the duration, so a change to one
    // of them must be followed by publish().
    return CloudSTTEngineOptions::estimatedCostUSD(m_options, m_choice, m_durationSeconds);
}

QCoro::Task<void> CloudSTTEnginePickerViewModel::reload()
{
    // The picker may be destroyed while the listing is awaited; the result is then dropped and no
    // member is touched.
    QPointer<CloudSTTEnginePickerViewModel> self(this);
    auto listing = CloudSTTEngineOptions::configuredProviders(m_credentialStore);
    const QList<CloudSTTProvider> providers = co_await std::move(listing);
    if (self)
        applyProviders(providers);
}

void CloudSTTEnginePickerViewModel::reloadOptions()
{
    // The listing never throws; the keychain is the only service it touches.
    run([store = m_credentialStore] { return CloudSTTEngineOptions::configuredProviders(store); },
        [this](const QList<CloudSTTProvider> &providers) { applyProviders(providers); });
}

void CloudSTTEnginePickerViewModel::applyProviders(const QList<CloudSTTProvider> &providers)
{
    const bool wasOffered = choiceOffered();
    const std::optional<double> previousEstimate = estimatedCostUSD();
    setOptions(CloudSTTEngineOptions::options(providers, m_durationSeconds, m_adapterFactory));
    publish(wasOffered, previousEstimate);
    QStringList ids;
    for (const CloudSTTEngineOption &option : m_options)
        ids << option.id();
    CloudSTTEngineOptions::log().debug(u"Engine options reloaded: %1", pub(ids.join(QStringLiteral(", "))));
    // Emitted even when the list came back the same, unlike optionsChanged, and last, when the
    // rows and the choice's index are settled.
    Q_EMIT reloaded();
}

void CloudSTTEnginePickerViewModel::setOptions(QList<CloudSTTEngineOption> options)
{
    // An equal list leaves the model's rows untouched and sends no signal.
    if (options == m_options)
        return;
    m_options = std::move(options);
    m_optionsModel.setRows(optionRoles().rows(m_options, [](const CloudSTTEngineOption &o) { return o.id(); }));
    Q_EMIT optionsChanged();
}

void CloudSTTEnginePickerViewModel::publish(bool wasOffered, std::optional<double> previousEstimate)
{
    if (choiceOffered() != wasOffered)
        Q_EMIT choiceOfferedChanged();
    if (estimatedCostUSD() != previousEstimate)
        Q_EMIT estimateChanged();
    // The index is compared with the last one announced, because the choice can move while it
    // stays offered: if a new option pushes it from row 1 to row 2, this is the signal that tells.
    // It is stored before the signal, so a handler that leads back here does not announce it
    // twice.
    if (const int index = choiceIndex(); index != m_choiceIndex) {
        m_choiceIndex = index;
        Q_EMIT choiceIndexChanged();
    }
}

} // namespace Corvane

#include "moc_CloudSTTEnginePickerViewModel.cpp"
