/*
 * Turns a transcript into cues in another language and stores such cues as a translated copy.
 * translate() first asks the provider whether it works from audio: if so, the recording goes out
 * and the provider's own times come back; otherwise the sorted segment texts go out and the
 * answers are laid over the source's times. Both paths end in a list of Cue, which store() makes
 * into a new transcript tied to its source by id. translate() gets no ModelContext, so persisting
 * is left to a separate call of store().
 */
#include "Corvane/Screens/Transcript/TranslationSiblings.h"

#include "Translation/TranslationError.h"
#include "Translation/TranslationProvider.h"
#include "Translation/WhisperTranslationProvider.h"
#include "Corvane/Pipeline/RecordingAudio.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContext.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace Corvane::TranslationSiblings {

namespace {

// Sorts its own copy, so the caller's vector keeps its order. The sort is stable: segments with
// the same start stay in the order they came in.
std::vector<std::shared_ptr<Segment>> sortedByStart(std::vector<std::shared_ptr<Segment>> segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    return segments;
}

// The parameters are taken by value because the coroutine is suspended at co_await, when
// references to a caller's locals could already dangle. `out` gets every segment, `texts` just
// those not ignored.
QCoro::Task<QList<Cue>> translateTexts(std::shared_ptr<TranslationProvider> provider,
                                       std::vector<std::shared_ptr<Segment>> source,
                                       std::optional<TranslationLanguage> sourceLanguage, TranslationLanguage target)
{
    QList<Cue> out;
    QStringList texts;
    for (const auto &segment : source) {
        out.append({segment->startSeconds(), segment->endSeconds(), segment->text(), segment->isIgnored()});
        if (!segment->isIgnored())
            texts.append(segment->text());
    }
    auto task = provider->translateBatch(texts, sourceLanguage, target);
    const QStringList translations = co_await std::move(task);
    if (translations.size() != texts.size()) {
        throw TranslationError::providerUnavailable(
            QStringLiteral("The provider returned %1 translations for %2 segments.")
                .arg(translations.size())
                .arg(texts.size()));
    }
    // `next` counts answers, not cues, and advances on translated cues alone. For segments A, B
    // (ignored) and C the provider gets [A, C]: A takes answer 0, B keeps its text, C takes answer
    // 1. The size check above keeps the index in range.
    qsizetype next = 0;
    for (Cue &cue : out) {
        if (!cue.isIgnored)
            cue.text = translations[next++];
    }
    co_return out;
}

QCoro::Task<QList<Cue>> translateSpeech(std::shared_ptr<TranslationProvider> provider,
                                        std::shared_ptr<Recording> recording,
                                        std::optional<TranslationLanguage> spokenLanguage, TranslationLanguage target)
{
    // A meeting is heard as its mix of both sides, made for this run and
    // removed when it is over.
    std::optional<RecordingAudio> audio;
    QString mixFailure;
    try {
        auto opening = RecordingAudio::open(recording, AppPaths::recordingsDir());
        audio = co_await std::move(opening);
    } catch (const std::exception &error) {
        mixFailure = QString::fromUtf8(error.what());
    }
    // Tested with isNull, not isEmpty, so an exception whose message is empty still counts as a
    // failed mix.
    if (!mixFailure.isNull()) {
        throw TranslationError::providerUnavailable(
            QStringLiteral("The meeting's audio could not be mixed to translate from speech: ") + mixFailure);
    }
    if (!audio) {
        throw TranslationError::providerUnavailable(
            QStringLiteral("The recording's audio is not available to translate from speech."));
    }
    // `audio` lives in the coroutine's frame until co_return, so it outlasts the provider's work
    // on its path.
    auto task = provider->translateAudio(audio->path(), spokenLanguage, target);
    const QList<TranslatedSegment> segments = co_await std::move(task);
    QList<Cue> out;
    for (const TranslatedSegment &segment : segments)
        out.append({segment.startSeconds, segment.endSeconds, segment.text, false});
    co_return out;
}

} // namespace

QCoro::Task<QList<Cue>> translate(std::shared_ptr<TranslationProvider> provider, std::shared_ptr<Transcript> source,
                                  std::optional<TranslationLanguage> sourceLanguage, TranslationLanguage target)
{
    if (provider->translatesAudio()) {
        // The copy takes the recording that was spoken, not the text.
        auto task = translateSpeech(provider, source->recording(), sourceLanguage, target);
        co_return co_await std::move(task);
    }
    auto task = translateTexts(provider, sortedByStart(source->segments()), sourceLanguage, target);
    co_return co_await std::move(task);
}

QString modelTag(TranslationProviderKind kind, const QString &targetCode)
{
    // The Whisper stamp leaves the target code out. The other kinds append it, so "de" gives
    // "deepl:DE" but "apple-translation:de". A value outside the four cases ends in the empty
    // string below.
    switch (kind) {
    case TranslationProviderKind::whisperLocal:
        return WhisperTranslationProvider::kModelStamp;
    case TranslationProviderKind::deepl:
        return QStringLiteral("deepl:") + targetCode.toUpper();
    case TranslationProviderKind::appleLocal:
        return QStringLiteral("apple-translation:") + targetCode;
    case TranslationProviderKind::fake:
        return QStringLiteral("fake:") + targetCode;
    }
    return {};
}

// Each call makes a new transcript with a fresh id; a copy that exists in the same language is
// neither looked up nor replaced. An empty cue list gives a copy without segments.
std::shared_ptr<Transcript> store(ModelContext &context, const Transcript &source, const QString &targetCode,
                                  const QString &tag, const QList<Cue> &cues)
{
    auto sibling = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), targetCode, tag,
                                    TranscriptStatus::complete);
    sibling->setParentTranscriptID(source.id());
    sibling->setTargetLanguage(targetCode);
    std::vector<std::shared_ptr<Segment>> segments;
    segments.reserve(std::size_t(cues.size()));
    for (const Cue &cue : cues) {
        segments.push_back(Segment::make(QUuid::createUuid(), cue.startSeconds, cue.endSeconds, cue.text, false, false,
                                         cue.isIgnored));
    }
    sibling->setSegments(segments);
    context.insert(sibling);
    try {
        context.save();
    } catch (...) {
        // Leave nothing pending: a later save must not store a copy reported
        // as failed.
        context.deleteModel(sibling);
        throw;
    }
    return sibling;
}

} // namespace Corvane::TranslationSiblings
