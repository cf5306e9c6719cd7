/*
 * Builds the fixtures in two independent halves. For the store, a container is opened on a file,
 * transcripts with their recordings and segments are inserted through its main context, and
 * nothing reaches the file until that context is saved; the seeded library saves itself, while
 * other callers of the transcript helper save when they are ready. For chat, a scripted provider
 * replays the same events on each call and keeps the requests for later checks. A short coroutine
 * delay lets tests make asynchronous work overlap.
 */
#pragma once

// A real store file seeded with a small library for the search tests, and a
// chat provider that answers from a script and records what it was asked.

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "support/TempDir.h"

#include <QCoroTimer>
#include <QTimer>

#include <memory>
#include <vector>

namespace Corvane::Testing {

// Passing an older schema creates a store of that version; opening the same path again with the
// default schema then runs the migration plan on it.
inline std::unique_ptr<ModelContainer> openSearchStore(const QString &path,
                                                       const Schema &schema = ModelContainerFactory::schema())
{
    return std::make_unique<ModelContainer>(schema, CorvaneMigrationPlan::plan(), ModelConfiguration::file(path));
}

// Filled by position in brace lists, so the order of the members matters: {1.0, text} has no
// speaker and is not ignored.
struct SegmentSeed
{
    double start;
    QString text;
    std::shared_ptr<Speaker> speaker = nullptr;
    bool ignored = false;
};

// Inserts without saving, so a caller can still change the transcript or add more before one save.
// A null title, QString(), makes a transcript without a recording; an empty but non-null title
// still makes one.
inline std::shared_ptr<Transcript> addTranscript(ModelContext &context, const QString &title,
                                                 const std::vector<SegmentSeed> &seeds)
{
    auto transcript = Transcript::make();
    transcript->setLanguage(QStringLiteral("en"));
    context.insert(transcript);
    if (!title.isNull()) {
        auto recording = Recording::make();
        recording->setTitle(title);
        context.insert(recording);
        transcript->setRecording(recording);
    }
    std::vector<std::shared_ptr<Segment>> segments;
    for (const auto &seed : seeds) {
        // Each segment lasts one second: a seed at 12.0 ends at 13.0.
        auto segment = Segment::make(QUuid::createUuid(), seed.start, seed.start + 1.0, seed.text);
        segment->setIsIgnored(seed.ignored);
        context.insert(segment);
        segment->setTranscript(transcript);
        if (seed.speaker)
            segment->setSpeaker(seed.speaker);
        segments.push_back(segment);
    }
    return transcript;
}

// The library most tests search: accented text, literal "%" and "_", an
// orphan segment (no transcript), a segment deleted after saving, and two
// different speakers who are both called "Alex".
struct SeededLibrary
{
    std::shared_ptr<Transcript> budget;
    std::shared_ptr<Transcript> interview;
    std::shared_ptr<Segment> orphan;
    std::shared_ptr<Speaker> alexOne;
    std::shared_ptr<Speaker> alexTwo;
    QUuid deletedSegmentID;

    // Leaves six segments attached to transcripts: four and three are seeded, and one of the four
    // is deleted. The orphan comes on top of these. The budget segments are listed out of time
    // order (12, 3, 20), so results sorted by start differ from insertion order.
    static SeededLibrary seed(ModelContext &context)
    {
        SeededLibrary library;
        library.alexOne = Speaker::make(QUuid::createUuid(), QStringLiteral("Alex"));
        library.alexTwo = Speaker::make(QUuid::createUuid(), QStringLiteral("Alex"));
        context.insert(library.alexOne);
        context.insert(library.alexTwo);
        library.budget = addTranscript(
            context, QStringLiteral("Weekly sync"),
            {{12.0, QStringLiteral("The budget review moves to March."), library.alexOne},
             {3.0, QStringLiteral("Résumé of the quarter: revenue grew 50% year over year."), library.alexTwo},
             {20.0, QStringLiteral("Ship the beta on Friday."), library.alexOne},
             {25.0, QStringLiteral("Delete me: the secret launch codename."), library.alexOne}});
        library.interview = addTranscript(
            context, QStringLiteral("Candidate interview"),
            {{1.0, QStringLiteral("My resume lists five years of C++ work."), nullptr},
             {5.0, QStringLiteral("The variable snake_case_name and 50 percent effort."), nullptr},
             {9.0, QStringLiteral("An ignored aside about the weather."), nullptr, true}});
        // Its text matches "resume", "budget" and "%", so a search that failed to leave out
        // orphans would show it.
        library.orphan = Segment::make(QUuid::createUuid(), 0.5, 1.0, QStringLiteral("Orphan résumé with 99% budget"));
        context.insert(library.orphan);
        // Saved before the deletion below, so that a stored row is removed and not merely a
        // pending insert.
        context.save();

        // A segment that was stored and then deleted on its own.
        for (const auto &segment : library.budget->segments()) {
            if (segment->text().startsWith(QStringLiteral("Delete me"))) {
                library.deletedSegmentID = segment->id();
                context.deleteModel(segment);
            }
        }
        context.save();
        return library;
    }
};

// Keeps the order of the given transcripts; one passed twice contributes its segments twice.
inline std::vector<std::shared_ptr<Segment>> segmentsOf(const std::vector<std::shared_ptr<Transcript>> &transcripts)
{
    std::vector<std::shared_ptr<Segment>> all;
    for (const auto &transcript : transcripts) {
        for (const auto &segment : transcript->segments())
            all.push_back(segment);
    }
    return all;
}

// Answers each chat with `events` (then finishes, unless it should hang) and
// records every request.
class RecordingChatProvider : public ChatProvider
{
public:
    struct Request
    {
        QList<ChatTurn> history;
        std::optional<QString> systemPrompt;
        QString userMessage;
    };

    // With finishes set to false the stream stays open after the last event, so a reader goes on
    // waiting.
    explicit RecordingChatProvider(std::vector<ChatStreamEvent> events, bool finishes = true)
        : m_events(std::move(events))
        , m_finishes(finishes)
    {
    }

    QString displayName() const override { return QStringLiteral("Recording"); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                               QString userMessage) override
    {
        requests.push_back({std::move(history), std::move(systemPrompt), std::move(userMessage)});
        ChatEventStream stream;
        // The callback captures this provider, which must therefore outlive any reader of the
        // stream.
        stream.setOnReaderGone([this] { ++readersGone; });
        // The whole script is sent before the caller receives the stream.
        for (const auto &event : m_events)
            stream.send(event);
        if (m_finishes)
            stream.finish();
        return stream;
    }

    std::vector<Request> requests;
    // Totalled over all streams this provider has handed out.
    int readersGone = 0;

private:
    std::vector<ChatStreamEvent> m_events;
    bool m_finishes;
};

// Needs a running event loop for the timer to fire. The timer lives in the coroutine's frame and
// is started before the await, because awaiting an inactive timer would not wait.
inline QCoro::Task<void> pause(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

} // namespace Corvane::Testing
