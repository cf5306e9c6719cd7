#pragma once

#include "Transcription/SpeechModels/PrewarmModelHandle.h"

#include <QString>

#include <functional>
#include <memory>

namespace Corvane {

class AnalyticsClient;
class ModelCatalog;
class ModelDownloader;
class ModelStore;

// What a prerequisite window's view model is built from (the live-captions
// and the quick-dictate launchers make one each): the model services and
// callbacks back into its launcher, each of which does nothing once the
// launcher is gone. Callbacks a launcher has no use for stay empty.
struct StreamingModelPrereqServices
{
    ModelStore &modelStore;
    ModelDownloader &modelDownloader;
    ModelCatalog &modelCatalog;
    std::shared_ptr<AnalyticsClient> analytics;
    std::function<void(const QString &variantID)> onInstallCompleted;
    std::function<void()> onCancel;
    std::function<void()> onOpenSystemSettings;
    std::function<void(const PrewarmModelHandle &)> onPrewarmAfterInstall;
    // Opens the local speech models in Settings at this variant.
    std::function<void(const QString &variantID)> onManageInSettings = {};
    // Goes on to the feature without its live preview (a cloud engine).
    std::function<void(const QString &engineID)> onContinueWithoutPreview = {};
};

} // namespace Corvane
