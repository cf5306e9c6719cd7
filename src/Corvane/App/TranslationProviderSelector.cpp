/*
 * Decides whether the default speech model can serve as a translation provider. The checks run in
 * sequence: host, model listing, default model, languages, folder. The first that fails ends the
 * coroutine with a null provider and a reason. A model that passes them all gets a provider over
 * its local folder and an empty reason, so the provider pointer tells the two results apart.
 */
#include "Corvane/App/TranslationProviderSelector.h"

#include "Translation/WhisperTranslationProvider.h"
#include "Models/InstalledModel.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <algorithm>

namespace Corvane {

QCoro::Task<TranslationProviderSelector::WhisperChoice> TranslationProviderSelector::makeWhisperProvider(
    ModelStore &modelStore, bool isCapableHost, QUrl modelsRoot)
{
    const Logger log = Logger::make(QStringLiteral("TranslationProviderSelector"));
    // Tested first, so that a host without the engine never touches the model store.
    if (!isCapableHost) {
        log.info(u"Skipping WhisperTranslationProvider (this processor does not run the on-device engine).");
        co_return WhisperChoice{nullptr, QStringLiteral("This processor does not run the on-device speech engine.")};
    }
    ModelStore::Rows models;
    try {
        auto listing = modelStore.installedModels();
        models = co_await std::move(listing);
    } catch (const std::exception &error) {
        // A failed listing becomes a reason like the other refusals instead of an exception for
        // the caller.
        log.error(u"Skipping WhisperTranslationProvider (installedModels failed): %1", pub(errorDescription(error)));
        co_return WhisperChoice{
            nullptr, QStringLiteral("The installed speech models cannot be read: ") + errorDescription(error)};
    }
    // Null rows are skipped before isDefault() is asked; of several defaults the first in the
    // listing wins.
    const auto found = std::ranges::find_if(models, [](const auto &model) { return model && model->isDefault(); });
    if (found == models.end()) {
        log.info(u"Skipping WhisperTranslationProvider (no default model installed).");
        co_return WhisperChoice{nullptr,
                                QStringLiteral("No on-device speech model is installed as the default model.")};
    }
    const std::shared_ptr<InstalledModel> &model = *found;
    // An English-only model hears nothing but English: translating into
    // English is all the speech slot does, so it has nothing to offer.
    const QStringList languages = model->supportedLanguages();
    // Either sign is enough: a variant ID such as "small.en", or a language list holding exactly
    // "en". A list of "en" and "de" passes, and so does an empty one, unless the ID has the
    // suffix.
    if (model->variantID().endsWith(QLatin1String(".en"))
        || (languages.size() == 1 && languages.front() == QLatin1String("en"))) {
        log.info(u"Skipping WhisperTranslationProvider (the default model %1 is English only).",
                 pub(model->variantID()));
        //% "The default speech model understands English only, so it cannot translate. Make a multilingual model the default."
        QString reason = qtTrId("translation.speech.englishOnlyModel");
        co_return WhisperChoice{nullptr, std::move(reason)};
    }
    // The stored folder name is resolved against the models root; an empty result means it was
    // refused.
    const auto folder = ModelStoragePaths::variantFolder(model->folderPath(), modelsRoot);
    if (!folder) {
        log.error(u"Skipping WhisperTranslationProvider (the default model's folder name is not valid): %1",
                  priv(model->folderPath()));
        co_return WhisperChoice{nullptr, QStringLiteral("The default speech model's folder is not valid.")};
    }
    log.info(u"Constructing WhisperTranslationProvider for variant %1.", pub(model->variantID()));
    co_return WhisperChoice{std::make_shared<WhisperTranslationProvider>(ModelStoragePaths::localPath(*folder),
                                                                         WhisperTranslationProvider::kModelStamp),
                            QString()};
}

} // namespace Corvane
