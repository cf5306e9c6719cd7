/*
 * Finds the installed model that live captions will use on this machine and returns its folder and
 * variant id for prewarming. It lists the index, resolves the wanted variant from the chip family
 * and the user defaults, and takes the first row that matches.
 */
#include "Transcription/SpeechModels/StreamingDefaultModelLookup.h"

#include "Transcription/SpeechModels/LiveCaptionsSettings.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <exception>

namespace Corvane {

StreamingDefaultModelLookup::StreamingDefaultModelLookup(ModelStore &modelStore, ChipFamily chipFamily,
                                                         const UserDefaults &defaults, QUrl modelsRoot)
    : m_store(modelStore)
    , m_chipFamily(chipFamily)
    , m_defaults(defaults)
    , m_modelsRoot(std::move(modelsRoot))
{
}

QCoro::Task<std::optional<PrewarmModelHandle>> StreamingDefaultModelLookup::defaultModelHandle()
{
    ModelStore::Rows models;
    try {
        models = co_await m_store.installedModels();
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    // Resolved after the await, so a setting changed while the index was being read still counts.
    const QString variant = LiveCaptionsSettings::resolvedStreamingVariant(m_chipFamily, m_defaults);
    for (const auto &model : models) {
        if (!model || model->variantID() != variant)
            continue;
        const std::optional<QUrl> folder = ModelStoragePaths::variantFolder(model->folderPath(), m_modelsRoot);
        // A matching row with an unusable folder name ends the search; later rows of the same
        // variant are not tried.
        if (!folder)
            co_return std::nullopt;
        co_return PrewarmModelHandle{*folder, model->variantID()};
    }
    co_return std::nullopt;
}

} // namespace Corvane
