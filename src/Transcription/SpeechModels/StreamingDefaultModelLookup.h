#pragma once

#include "Platform/Hardware/ChipFamily.h"
#include "Transcription/SpeechModels/DefaultModelLookup.h"

#include <QUrl>

namespace Corvane {

class ModelStore;
class UserDefaults;

// Names this machine's live-captions streaming model (LiveCaptionsSettings)
// instead of the user's default batch model, so that the launch prewarm
// loads the model live captions will use. The first installed row of that
// variant wins; a failing index or no such row answers nothing.
class StreamingDefaultModelLookup final : public DefaultModelLookup
{
public:
    StreamingDefaultModelLookup(ModelStore &modelStore, ChipFamily chipFamily, const UserDefaults &defaults,
                                QUrl modelsRoot);

    QCoro::Task<std::optional<PrewarmModelHandle>> defaultModelHandle() override;

private:
    ModelStore &m_store;
    ChipFamily m_chipFamily;
    const UserDefaults &m_defaults;
    QUrl m_modelsRoot;
};

} // namespace Corvane
