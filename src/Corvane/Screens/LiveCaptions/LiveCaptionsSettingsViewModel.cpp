/*
 * Backs the captions settings page: it reads and writes the stored settings and lists the
 * installed English models. Getters replace unusable stored values with a fallback, and several
 * setters drop or adjust bad input before it is stored. The setters emit nothing themselves; the
 * observer registered in the constructor turns a changed captions setting into settingsChanged().
 * The model list is loaded separately by appear(), and both its outcomes go through setModels().
 */
#include "Corvane/Screens/LiveCaptions/LiveCaptionsSettingsViewModel.h"

#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Models/InstalledModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

const QString kAuto = QStringLiteral("auto");
// The positions must match what fontSizeIndex() returns, because fontSize() uses that index
// directly.
const QStringList kFontSizes = {QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("l"), QStringLiteral("xl")};
// The first entry is the fallback of layout(), so "default" has to stay in front.
const QStringList kLayouts = {QStringLiteral("default"), QStringLiteral("compact"), QStringLiteral("tall")};

// The streaming model's setting is compared by its own name, in addition to the prefix test that
// covers the window settings.
bool isCaptionsSetting(const QString &name)
{
    return name.startsWith(QLatin1String("live.captions.")) || name == LiveCaptionsSettings::streamingModel.name();
}

} // namespace

LiveCaptionsSettingsViewModel::LiveCaptionsSettingsViewModel(UserDefaults &defaults, ModelStore &models,
                                                             QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_store(models)
    , m_models({"variantId", "title"})
{
    // Puts the automatic choice in the list at once, so the page has a row to show before appear()
    // has loaded anything.
    setModels({});
    m_defaults.onAnyChange(this, [this](const QString &name) {
        if (isCaptionsSetting(name))
            Q_EMIT settingsChanged();
    });
}

// An empty stored value reads as "auto", which is also the key of the first row, so the picker
// finds a match.
QString LiveCaptionsSettingsViewModel::streamingModel() const
{
    const QString stored = m_defaults.value(LiveCaptionsSettings::streamingModel);
    return stored.isEmpty() ? kAuto : stored;
}

// An empty variant is ignored. Whether the variant is installed is not checked here.
void LiveCaptionsSettingsViewModel::setStreamingModel(const QString &variant)
{
    if (!variant.isEmpty())
        m_defaults.setValue(LiveCaptionsSettings::streamingModel, variant);
}

// Uses the same limits and the same 0.5 fallback as the captions panel, so the page and the panel
// show the same value.
double LiveCaptionsSettingsViewModel::opacity() const
{
    const double stored = m_defaults.value(LiveCaptionsWindowSettings::opacity);
    return std::isfinite(stored) ? std::clamp(stored, 0.0, 1.0) : 0.5;
}

void LiveCaptionsSettingsViewModel::setOpacity(double opacity)
{
    if (!std::isfinite(opacity))
        return;
    // Snaps to steps of 0.05: 0.53 times 20 is 10.6, which rounds to 11 and is stored as 0.55.
    // Clamping first keeps the result within 0 to 1.
    const double stepped = std::round(std::clamp(opacity, 0.0, 1.0) * 20.0) / 20.0;
    m_defaults.setValue(LiveCaptionsWindowSettings::opacity, stepped);
}

QString LiveCaptionsSettingsViewModel::fontSize() const
{
    return kFontSizes[LiveCaptionsWindowSettings::fontSizeIndex(
        m_defaults.value(LiveCaptionsWindowSettings::fontSize))];
}

void LiveCaptionsSettingsViewModel::setFontSize(const QString &size)
{
    // A name outside the list is dropped and the stored size stays as it was.
    if (kFontSizes.contains(size))
        m_defaults.setValue(LiveCaptionsWindowSettings::fontSize, size);
}

bool LiveCaptionsSettingsViewModel::showSpeakerNames() const
{
    return m_defaults.value(LiveCaptionsWindowSettings::showSpeakerNames);
}

void LiveCaptionsSettingsViewModel::setShowSpeakerNames(bool show)
{
    m_defaults.setValue(LiveCaptionsWindowSettings::showSpeakerNames, show);
}

QString LiveCaptionsSettingsViewModel::layout() const
{
    const QString stored = m_defaults.value(LiveCaptionsWindowSettings::layout);
    return kLayouts.contains(stored) ? stored : kLayouts.first();
}

void LiveCaptionsSettingsViewModel::setLayout(const QString &layout)
{
    if (kLayouts.contains(layout))
        m_defaults.setValue(LiveCaptionsWindowSettings::layout, layout);
}

bool LiveCaptionsSettingsViewModel::alwaysOnTop() const
{
    return m_defaults.value(LiveCaptionsWindowSettings::alwaysOnTop);
}

void LiveCaptionsSettingsViewModel::setAlwaysOnTop(bool onTop)
{
    m_defaults.setValue(LiveCaptionsWindowSettings::alwaysOnTop, onTop);
}

// Loads the installed models in a task, then rebuilds the list. If the loading throws, the list
// falls back to the automatic row alone.
void LiveCaptionsSettingsViewModel::appear()
{
    run(
        [&store = m_store]() -> QCoro::Task<std::vector<Model>> {
            // The store is used only before the wait, so nothing captured by the lambda is read
            // once the coroutine resumes.
            auto listing = store.installedModels();
            const ModelStore::Rows rows = co_await std::move(listing);
            std::vector<Model> english;
            for (const auto &row : rows) {
                // Null rows are skipped. The ".en" may stand anywhere in the variant id, and its
                // case matters.
                if (row && row->variantID().contains(QLatin1String(".en")))
                    english.push_back({row->variantID(), row->displayName()});
            }
            // Plain string order, so capital letters sort before small ones; equal names keep the
            // store's order.
            std::stable_sort(english.begin(), english.end(),
                             [](const Model &a, const Model &b) { return a.displayName < b.displayName; });
            co_return english;
        },
        [this](std::vector<Model> english) { setModels(std::move(english)); },
        [this](const std::exception &) { setModels({}); });
}

void LiveCaptionsSettingsViewModel::setModels(std::vector<Model> installed)
{
    std::vector<RowListModel::Row> rows;
    //% "Automatic (best for this computer)"
    rows.push_back({kAuto, {kAuto, qtTrId("settings.liveCaptions.streamingModel.auto")}});
    for (Model &model : installed)
        rows.push_back({model.variantId, {model.variantId, model.displayName}});
    m_models.setRows(std::move(rows));
    // Counts only installed models: the automatic row is always there and must not make the page
    // believe a model exists.
    const bool has = !installed.empty();
    Logger::make(QStringLiteral("LiveCaptionsSettings"))
        .debug(u"Listed %1 installed English streaming models", pub(qint64(installed.size())));
    // Reloading an equally filled or equally empty list sends no signal.
    if (has != m_hasEnglishModels) {
        m_hasEnglishModels = has;
        Q_EMIT hasEnglishModelsChanged();
    }
}

} // namespace Corvane

#include "moc_LiveCaptionsSettingsViewModel.cpp"
