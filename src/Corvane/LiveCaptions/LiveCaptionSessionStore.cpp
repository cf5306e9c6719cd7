/*
 * Drops blank captions, builds the records of one session in memory, links them and commits them
 * in a single transaction. The hooks run only after that commit, so they work on stored records,
 * and the id is returned once they have finished. A commit error is logged and passed on, which
 * lets recovery keep its checkpoint.
 */
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"

#include "Corvane/Pipeline/PersistTransaction.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/SpeakerRole.h"
#include "Models/Transcript.h"
#include "Platform/RawEnum.h"
#include "Platform/Store/ModelContext.h"

#include <QLocale>

namespace Corvane {

LiveCaptionSessionStore::LiveCaptionSessionStore(ModelContext &context, PostTranscribeHookChain *hooks)
    : m_context(context)
    , m_hooks(hooks)
    , m_log(Logger::make(QStringLiteral("LiveCaptionSessionStore")))
{
}

QString LiveCaptionSessionStore::defaultTitle(const QDateTime &at)
{
    // Date and time are shown in the user's time zone and default locale, whatever zone the given
    // time is in.
    const QLocale locale;
    //% "Live Captions — %1"
    return qtTrId("liveCaptions.savedSession.titleFormat")
        .arg(locale.toString(at.toLocalTime().date(), QLocale::ShortFormat) + QLatin1Char(' ')
             + locale.toString(at.toLocalTime().time(), QLocale::ShortFormat));
}

QCoro::Task<std::optional<QUuid>> LiveCaptionSessionStore::saveSession(TranscriptionSegmentList segments,
                                                                       std::optional<QString> language,
                                                                       SessionInfo info)
{
    // Done before anything is derived from the list, so blank captions count neither for the
    // duration nor for the number of segments. Trimming is only for the test; the kept text is
    // stored unchanged.
    segments.removeIf([](const TranscriptionSegmentDTO &s) { return s.text.trimmed().isEmpty(); });
    if (segments.isEmpty()) {
        m_log.info(u"Live Captions session had no non-empty segments; nothing persisted.");
        co_return std::nullopt;
    }
    // The list is not empty here, so back() is valid. It relies on the captions being in time
    // order: with captions ending at 4.0 and 9.5 and a blank one ending at 12.0, the duration is
    // 9.5.
    const double duration = segments.back().endSeconds;

    // A missing language is stored as an empty string.
    auto transcript = Transcript::make(QUuid::createUuid(), info.createdAt, language.value_or(QString()),
                                       info.modelName, TranscriptStatus::complete);
    transcript->setEngineProvider(info.engineProvider);
    auto recording = Recording::make(QUuid::createUuid(), info.createdAt, duration, std::nullopt,
                                     RecordingSource::microphone, info.title);
    recording->setTranscriptionPending(false);
    // Each save makes a new speaker, shared by all segments of this session.
    auto speaker = Speaker::make(QUuid::createUuid(), info.speakerName, info.speakerColor, QString(), std::nullopt,
                                 std::nullopt, rawValue(SpeakerRole::user));

    // Nothing in this function suspends between here and the commit, so no other work on this
    // thread's event loop runs while the records are half linked.
    PersistTransaction transaction(m_context);
    transaction.insert(transcript);
    transaction.insert(recording);
    transaction.insert(speaker);
    recording->setTranscript(transcript);
    for (const auto &s : segments) {
        auto segment = Segment::make(QUuid::createUuid(), s.startSeconds, s.endSeconds, s.text, false, false, false,
                                     nullptr, nullptr, std::nullopt, true);
        transaction.insert(segment);
        segment->setTranscript(transcript);
        segment->setSpeaker(speaker);
    }
    try {
        transaction.commit();
    } catch (const std::exception &error) {
        m_log.error(u"Live Captions session save failed: %1", pub(QString::fromUtf8(error.what())));
        // Rethrown so that the caller learns of the failure. It also leaves the function before
        // the hooks, which must not see records that were not stored.
        throw;
    }
    const QUuid id = transcript->id();
    m_log.info(u"Persisted Live Captions session: transcript %1, %2 segments.",
               pub(id.toString(QUuid::WithoutBraces).toUpper()), pub(qint64(segments.size())));
    // The first suspension point: by now the records are committed. The model context is passed on
    // by pointer, so it must outlive the hooks.
    if (m_hooks) {
        PostTranscribeContext context;
        context.transcript = transcript;
        context.recording = recording;
        context.modelContext = &m_context;
        co_await m_hooks->run(context);
    }
    co_return id;
}

} // namespace Corvane
