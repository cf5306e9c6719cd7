/*
 * Backs a settings pane with two list models, a form for the chosen provider and two stored
 * settings. One provider array feeds both the tiles and the engine options, so the lists share an
 * order. Choosing a tile swaps the form and rebuilds the tiles. The threshold and engine setters
 * just write to the user defaults, and the handlers registered in the constructor emit the change
 * signals. The getters correct an out-of-range threshold or an unlisted engine as they read it,
 * without rewriting the store.
 */
#include "Corvane/Screens/CloudModels/CloudModelsSettingsViewModel.h"

#include "Corvane/Screens/CloudModels/CloudModelsSettings.h"
#include "Corvane/VoiceMemos/CloudSTTEngineChoice.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"


#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

// A provider missing here gets neither a tile nor an engine option, and a stored engine naming it
// would read as the default.
constexpr CloudSTTProvider kProviders[] = {CloudSTTProvider::openAIWhisper, CloudSTTProvider::elevenLabsScribe,
                                           CloudSTTProvider::deepgramNova, CloudSTTProvider::groq,
                                           CloudSTTProvider::customServer};

struct CloudModelTile
{
    CloudSTTProvider provider;
    bool selected = false;
};

const RoleTable<CloudModelTile> &cloudModelTileRoles()
{
    static const RoleTable<CloudModelTile> roles{
        {"provider", [](const CloudModelTile &t) { return rawValue(t.provider); }},
        {"title", [](const CloudModelTile &t) { return CloudModelsSettingsViewModel::providerTitle(t.provider); }},
        {"symbol", [](const CloudModelTile &t) { return CloudModelsSettingsViewModel::providerSymbol(t.provider); }},
        {"selected", [](const CloudModelTile &t) { return t.selected; }},
    };
    return roles;
}

struct CloudEngineOption
{
    QString value;
    QString title;
};

const RoleTable<CloudEngineOption> &engineRoles()
{
    static const RoleTable<CloudEngineOption> roles{
        {"value", [](const CloudEngineOption &o) { return o.value; }},
        {"title", [](const CloudEngineOption &o) { return o.title; }},
    };
    return roles;
}

// Titles are translated here, and the constructor is the one caller, so the engine list keeps the
// language in force when the view model was made.
std::vector<CloudEngineOption> cloudEngineOptions()
{
    //% "On this computer"
    std::vector<CloudEngineOption> options{
        {CloudSTTEngineChoice::local().storedForm(), qtTrId("cloudSTT.picker.engine.local")}};
    for (CloudSTTProvider provider : kProviders)
        options.push_back({CloudSTTEngineChoice::cloudProvider(provider).storedForm(),
                           CloudModelsSettingsViewModel::providerTitle(provider)});
    return options;
}

} // namespace

CloudModelsSettingsViewModel::CloudModelsSettingsViewModel(UserDefaults &defaults,
                                                           CloudSTTConfigForm::Services formServices, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_defaults(defaults)
    , m_formServices(std::move(formServices))
    , m_providers(cloudModelTileRoles().names())
    , m_engines(engineRoles().names())
{
    refreshProviders();
    // Keyed by the stored form, which lets indexOf() in defaultEngine() and setDefaultEngine()
    // test whether a value is offered.
    m_engines.setRows(engineRoles().rows(cloudEngineOptions(), [](const CloudEngineOption &o) { return o.value; }));
    m_defaults.onChange(CloudModelsSettings::costWarningThreshold, this,
                        [this](const double &) { Q_EMIT costWarningThresholdChanged(); });
    m_defaults.onChange(CloudModelsSettings::defaultEngine, this,
                        [this](const QString &) { Q_EMIT defaultEngineChanged(); });
}

CloudModelsSettingsViewModel::~CloudModelsSettingsViewModel() = default;

QString CloudModelsSettingsViewModel::providerTitle(CloudSTTProvider provider)
{
    switch (provider) {
    case CloudSTTProvider::openAIWhisper:
        //% "OpenAI Whisper"
        return qtTrId("settings.cloudModels.provider.openAIWhisper");
    case CloudSTTProvider::elevenLabsScribe:
        //% "ElevenLabs Scribe"
        return qtTrId("settings.cloudModels.provider.elevenLabsScribe");
    case CloudSTTProvider::deepgramNova:
        //% "Deepgram Nova"
        return qtTrId("settings.cloudModels.provider.deepgramNova");
    case CloudSTTProvider::groq:
        //% "Groq"
        return qtTrId("settings.cloudModels.provider.groq");
    case CloudSTTProvider::customServer:
        //% "Custom Server"
        return qtTrId("settings.cloudModels.provider.customServer");
    }
    return rawValue(provider);
}

QString CloudModelsSettingsViewModel::providerSymbol(CloudSTTProvider provider)
{
    switch (provider) {
    case CloudSTTProvider::openAIWhisper:
        return QStringLiteral("waveform.circle");
    case CloudSTTProvider::elevenLabsScribe:
        return QStringLiteral("text.bubble");
    case CloudSTTProvider::deepgramNova:
        return QStringLiteral("waveform.path.ecg");
    case CloudSTTProvider::groq:
        return QStringLiteral("bolt.circle");
    case CloudSTTProvider::customServer:
        return QStringLiteral("server.rack");
    }
    return QStringLiteral("cloud");
}

void CloudModelsSettingsViewModel::refreshProviders()
{
    std::vector<CloudModelTile> tiles;
    // Before the first choice m_selection is empty and compares unequal to every provider, so no
    // tile is selected.
    for (CloudSTTProvider provider : kProviders)
        tiles.push_back({provider, m_selection == provider});
    m_providers.setRows(
        cloudModelTileRoles().rows(tiles, [](const CloudModelTile &t) { return rawValue(t.provider); }));
}

void CloudModelsSettingsViewModel::select(const QString &provider)
{
    const std::optional<CloudSTTProvider> chosen = enumFromRaw<CloudSTTProvider>(provider);
    if (!chosen || chosen == m_selection)
        return;
    m_selection = chosen;
    if (m_form)
        m_form->deleteLater();
    m_form = new CloudSTTConfigForm(*chosen, m_formServices, this);
    refreshProviders();
    // This signal announces both the selection and the form, so it comes once the form and the
    // tiles are in place.
    Q_EMIT selectionChanged();
}

double CloudModelsSettingsViewModel::costWarningThreshold() const
{
    const double stored = m_defaults.value(CloudModelsSettings::costWarningThreshold);
    // std::clamp would hand NaN straight back, since both of its comparisons are false, so
    // non-finite values take the default. Finite ones are clamped: a stored 9.0 reads as 5.0.
    if (!std::isfinite(stored))
        return CloudModelsSettings::costWarningThreshold.defaultValue();
    return std::clamp(stored, costMinimum(), costMaximum());
}

void CloudModelsSettingsViewModel::setCostWarningThreshold(double value)
{
    if (!std::isfinite(value))
        return;
    // Clamps, then rounds in tenths: 1.26 becomes 12.6, rounds to 13 and is stored as 1.3. This
    // also removes the drift that repeated steps of 0.1 would build up.
    const double snapped = std::round(std::clamp(value, costMinimum(), costMaximum()) * 10.0) / 10.0;
    // contains() matters when the default is picked with nothing stored: the read already equals
    // it, yet the choice still has to be written.
    if (m_defaults.contains(CloudModelsSettings::costWarningThreshold) && snapped == costWarningThreshold())
        return;
    m_defaults.setValue(CloudModelsSettings::costWarningThreshold, snapped);
}

void CloudModelsSettingsViewModel::stepCostWarning(int steps)
{
    // Range and drift are left to the setter: from 0.3, five steps down give about -0.2, which is
    // clamped to 0.1.
    setCostWarningThreshold(costWarningThreshold() + steps * costStep());
}

QString CloudModelsSettingsViewModel::costWarningText() const
{
    return moneyText(costWarningThreshold(), QStringLiteral("USD"), 2, 2);
}

QString CloudModelsSettingsViewModel::defaultEngine() const
{
    const QString stored = m_defaults.value(CloudModelsSettings::defaultEngine);
    return m_engines.indexOf(stored) >= 0 ? stored : CloudModelsSettings::defaultEngine.defaultValue();
}

void CloudModelsSettingsViewModel::setDefaultEngine(const QString &value)
{
    if (m_engines.indexOf(value) < 0)
        return;
    // Compares with the raw stored value, not defaultEngine(): with an unlisted engine stored the
    // getter already says "local", and comparing with that would keep a pick of "local" from being
    // written.
    if (m_defaults.contains(CloudModelsSettings::defaultEngine)
        && m_defaults.value(CloudModelsSettings::defaultEngine) == value)
        return;
    m_defaults.setValue(CloudModelsSettings::defaultEngine, value);
}

} // namespace Corvane

#include "moc_CloudModelsSettingsViewModel.cpp"
