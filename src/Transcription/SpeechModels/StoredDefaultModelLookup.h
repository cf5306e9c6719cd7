#pragma once

#include "Transcription/SpeechModels/DefaultModelLookup.h"

namespace Corvane {

class ModelStore;

// The row of the installed-model index flagged as the user's default. With
// several flagged rows the one installed last wins; a failing index answers
// nothing, like an empty one.
class StoredDefaultModelLookup final : public DefaultModelLookup
{
public:
    StoredDefaultModelLookup(ModelStore &modelStore, QUrl modelsRoot);

    QCoro::Task<std::optional<PrewarmModelHandle>> defaultModelHandle() override;

private:
    ModelStore &m_store;
    QUrl m_modelsRoot;
};

} // namespace Corvane
