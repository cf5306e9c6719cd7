#pragma once

// The contract every translation provider keeps.
//
// - translate() turns one text into the target language; an absent source
//   means the provider detects or assumes it. Every error a provider raises
//   itself is a TranslationError.
// - translateBatch() gives exactly one translation per text, in the order of
//   the texts, or throws: a short or long answer from a service is an error,
//   never a silently missing translation. The default translates the texts
//   one after another; providers with a batch endpoint override it.
// - supportedTargetLanguages() is the provider's own list; screens offer and
//   correct targets from it.
// - A provider that translates speech rather than text (translatesAudio())
//   refuses translate() with a reason and works through translateAudio(),
//   which gives timed segments of the recording in the target language.
//
// Providers are shared by the router and every caller and are called on the
// thread that owns them; callers keep a provider alive while they await it.

#include "Translation/TranslatedSegment.h"
#include "Translation/TranslationLanguage.h"
#include "Translation/TranslationProviderKind.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

class TranslationProvider
{
public:
    virtual ~TranslationProvider() = default;

    virtual TranslationProviderKind kind() const = 0;
    virtual QList<TranslationLanguage> supportedTargetLanguages() const = 0;

    virtual QCoro::Task<QString> translate(QString text, std::optional<TranslationLanguage> sourceLanguage,
                                           TranslationLanguage targetLanguage) = 0;

    virtual QCoro::Task<QStringList> translateBatch(QStringList texts,
                                                    std::optional<TranslationLanguage> sourceLanguage,
                                                    TranslationLanguage targetLanguage);

    virtual bool translatesAudio() const { return false; }
    // `spokenLanguage` is the recording's language when known (absent: the
    // provider detects it).
    virtual QCoro::Task<QList<TranslatedSegment>> translateAudio(QString audioPath,
                                                                 std::optional<TranslationLanguage> spokenLanguage,
                                                                 TranslationLanguage targetLanguage);
};

} // namespace Corvane
