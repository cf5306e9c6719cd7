/*
 * Gives providers their default behaviour: a batch is a loop over the single-text call, and audio
 * is refused.
 */
#include "Translation/TranslationProvider.h"

#include "Translation/TranslationError.h"

namespace Corvane {

QCoro::Task<QStringList> TranslationProvider::translateBatch(QStringList texts,
                                                             std::optional<TranslationLanguage> sourceLanguage,
                                                             TranslationLanguage targetLanguage)
{
    QStringList translations;
    translations.reserve(texts.size());
    // The next text starts only when the previous one is done, which keeps the order. An exception
    // from one text ends the batch and drops the translations gathered so far.
    for (const QString &text : texts) {
        auto task = translate(text, sourceLanguage, targetLanguage);
        translations.append(co_await std::move(task));
    }
    co_return translations;
}

QCoro::Task<QList<TranslatedSegment>> TranslationProvider::translateAudio(QString, std::optional<TranslationLanguage>,
                                                                          TranslationLanguage)
{
    throw TranslationError::providerUnavailable(
        QStringLiteral("This provider translates text, not a recording's audio."));
    // Never reached, but it makes this function a coroutine, so the error surfaces when the task
    // is awaited and not at the call.
    co_return {};
}

} // namespace Corvane
