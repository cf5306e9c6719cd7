#include "Transcription/SpeechModels/StoredDefaultModelLookup.h"

#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"

namespace Corvane {

StoredDefaultModelLookup::StoredDefaultModelLookup(ModelStore &modelStore, QUrl modelsRoot)
    : m_store(modelStore)
    , m_modelsRoot(std::move(modelsRoot))
{
}

QCoro::Task<std::optional<PrewarmModelHandle>> StoredDefaultModelLookup::defaultModelHandle()
{
    ModelStore::Rows rows;
    try {
        auto listing = m_store.installedModels();
        rows = co_await std::move(listing);
    } catch (const std::exception &) {
        co_return std::nullopt; // an unreadable index is treated as an empty one
    }
    for (const auto &row : rows) {
        if (!row->isDefault())
            continue;
        // A folder name that would leave the models root names no folder.
        const auto folder = ModelStoragePaths::variantFolder(row->folderPath(), m_modelsRoot);
        if (!folder)
            co_return std::nullopt;
        co_return PrewarmModelHandle{*folder, row->variantID()};
    }
    co_return std::nullopt;
}

} // namespace Corvane
