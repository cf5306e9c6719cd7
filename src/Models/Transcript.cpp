/*
 * Describes how a transcript is stored, and builds, finds and deletes such records. entity()
 * supplies one descriptor with the attributes, relationships and a deletion hook; make() starts
 * from that descriptor's defaults and then writes its arguments through the setters, while
 * materialise() wraps data handed in by its caller. Getters and setters reach the data through
 * Keys, whose numbers follow the declaration order in entity(). A translated copy is tied to its
 * source by parentTranscriptID alone, so the two lookups, the deletion hook and the library
 * predicate all work from that key.
 */
#include "Models/Transcript.h"

#include "Models/ChatMessage.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Platform/Store/EntityBuilder.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ModelContainer.h"
#include "Models/SegmentEmbedding.h"

namespace Corvane {

Transcript::Transcript(BackingData data)
    : PersistentModel(std::move(data))
{
}

// Wraps the given data as it stands: unlike make(), it applies no defaults and runs no setter.
std::shared_ptr<PersistentModel> Transcript::materialise(BackingData data)
{
    return std::make_shared<Transcript>(std::move(data));
}

const EntityDescriptor &Transcript::entity()
{
    // Built once, on the first call, and shared by all later ones. That is why id and createdAt
    // take lambdas: a plain value would be computed once with the descriptor and then shared by
    // every record. The order of attributes and relationships matches the numbers in Keys, from 0
    // for id to 19 for chatMessages, so a new property has to be added in the same place in both.
    static const EntityDescriptor descriptor =
        EntityBuilder<Transcript>(QStringLiteral("Transcript"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            .attribute<QString>(QStringLiteral("language"), QString())
            .attribute<QString>(QStringLiteral("modelName"), QString())
            .attribute<TranscriptStatus>(QStringLiteral("status"), TranscriptStatus::pending)
            .attribute<std::optional<QString>>(QStringLiteral("summary"), std::nullopt)
            .attribute<std::optional<QStringList>>(QStringLiteral("highlights"), std::nullopt)
            .attribute<std::optional<std::vector<ActionItem>>>(QStringLiteral("actionItems"), std::nullopt)
            .attribute<std::optional<std::vector<Decision>>>(QStringLiteral("decisions"), std::nullopt)
            .attribute<std::optional<QUuid>>(QStringLiteral("summaryPromptID"), std::nullopt)
            .attribute<std::optional<QString>>(QStringLiteral("engineProvider"), std::nullopt)
            .attribute<std::optional<QUuid>>(QStringLiteral("summaryProviderConfigID"), std::nullopt)
            .attribute<std::optional<QUuid>>(QStringLiteral("parentTranscriptID"), std::nullopt)
            .attribute<std::optional<QString>>(QStringLiteral("targetLanguage"), std::nullopt)
            .attribute<std::optional<QUuid>>(QStringLiteral("chatProviderConfigID"), std::nullopt)
            .attribute<std::optional<std::vector<FindReplaceApplication>>>(QStringLiteral("findReplaceAuditLog"),
                                                                           std::nullopt)
            .attribute<double>(QStringLiteral("startTimestampOffset"), 0.0)
            .toOne<Recording>(QStringLiteral("recording"), QStringLiteral("transcript"))
            .toMany<Segment>(QStringLiteral("segments"), QStringLiteral("transcript"), DeleteRule::cascade)
            .toMany<ChatMessage>(QStringLiteral("chatMessages"), QStringLiteral("transcript"), DeleteRule::cascade)
            // Embeddings and translated copies name their transcript by
            // identifier only; neither may outlive it.
            .willDelete([](ModelContext &context, PersistentModel &model) {
                // The cast relies on this hook being registered on the descriptor of Transcript
                // itself.
                const QUuid id = static_cast<Transcript &>(model).id();
                // The copies come back as a separate vector, so deleting them does not disturb the
                // loop.
                for (const auto &copy : translatedCopies(context, id))
                    context.deleteModel(copy);
                // A container may be set up without the embedding entity; there is then nothing of
                // that type to fetch. The check comes after the copies are deleted, so they go in
                // either case.
                if (!context.container().schema().contains(SegmentEmbedding::entity()))
                    return;
                FetchDescriptor<SegmentEmbedding> embeddings;
                embeddings.predicate = SegmentEmbedding::Keys::transcriptID == id;
                for (const auto &embedding : context.fetch(embeddings))
                    context.deleteModel(embedding);
            })
            .build();
    return descriptor;
}

std::shared_ptr<Transcript> Transcript::make(
    QUuid id, QDateTime createdAt, QString language, QString modelName, TranscriptStatus status,
    std::optional<QString> summary, std::optional<QStringList> highlights,
    std::optional<std::vector<ActionItem>> actionItems, std::optional<std::vector<Decision>> decisions,
    std::optional<QUuid> summaryPromptID, std::optional<QString> engineProvider,
    std::optional<QUuid> summaryProviderConfigID, std::optional<QUuid> parentTranscriptID,
    std::optional<QString> targetLanguage, std::optional<QUuid> chatProviderConfigID,
    std::optional<std::vector<FindReplaceApplication>> findReplaceAuditLog, double startTimestampOffset,
    std::shared_ptr<Recording> recording, std::vector<std::shared_ptr<Segment>> segments,
    std::vector<std::shared_ptr<ChatMessage>> chatMessages)
{
    // The defaults include a generated id and the current time; both are overwritten just below by
    // the arguments, which have generated defaults of their own.
    auto record = std::make_shared<Transcript>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setCreatedAt(createdAt);
    record->setLanguage(language);
    record->setModelName(modelName);
    record->setStatus(status);
    record->setSummary(summary);
    record->setHighlights(highlights);
    record->setActionItems(actionItems);
    record->setDecisions(decisions);
    record->setSummaryPromptID(summaryPromptID);
    record->setEngineProvider(engineProvider);
    record->setSummaryProviderConfigID(summaryProviderConfigID);
    record->setParentTranscriptID(parentTranscriptID);
    record->setTargetLanguage(targetLanguage);
    record->setChatProviderConfigID(chatProviderConfigID);
    record->setFindReplaceAuditLog(findReplaceAuditLog);
    record->setStartTimestampOffset(startTimestampOffset);
    // Relationships are written last, onto a record whose plain values are already set. A null
    // recording or an empty list is written like any other value, not skipped.
    record->setRecording(recording);
    record->setSegments(segments);
    record->setChatMessages(chatMessages);
    return record;
}

// The relationship accessors are defined here because the header only forward-declares Recording,
// Segment and ChatMessage, while this source includes their full types.
std::shared_ptr<Recording> Transcript::recording() const
{
    return get(Keys::recording);
}

void Transcript::setRecording(const std::shared_ptr<Recording> &value)
{
    set(Keys::recording, value);
}

std::vector<std::shared_ptr<Segment>> Transcript::segments() const
{
    return get(Keys::segments);
}

void Transcript::setSegments(const std::vector<std::shared_ptr<Segment>> &value)
{
    set(Keys::segments, value);
}

std::vector<std::shared_ptr<ChatMessage>> Transcript::chatMessages() const
{
    return get(Keys::chatMessages);
}

void Transcript::setChatMessages(const std::vector<std::shared_ptr<ChatMessage>> &value)
{
    set(Keys::chatMessages, value);
}

std::shared_ptr<Transcript> Transcript::translatedCopy(ModelContext &context, const QUuid &parentID,
                                                       const QString &language)
{
    FetchDescriptor<Transcript> descriptor;
    // Both conditions must hold, and the language is compared as a whole string: a copy stored for
    // "de" is not found by asking for "de-DE".
    descriptor.predicate = Keys::parentTranscriptID == parentID && Keys::targetLanguage == language;
    descriptor.sortBy = {SortDescriptor<Transcript>::forward(Keys::createdAt)};
    // The limit depends on the ascending sort above: of copies created at 10:00 and 10:05, only
    // the one from 10:00 is read. Without the sort, which copy comes back would be left to the
    // store.
    descriptor.fetchLimit = 1;
    const auto found = context.fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<Transcript>> Transcript::translatedCopies(ModelContext &context, const QUuid &parentID)
{
    FetchDescriptor<Transcript> descriptor;
    // No language condition and no limit, because the deletion hook needs the copies in every
    // language.
    descriptor.predicate = Keys::parentTranscriptID == parentID;
    descriptor.sortBy = {SortDescriptor<Transcript>::forward(Keys::createdAt)};
    return context.fetch(descriptor);
}

Predicate<Transcript> Transcript::listedInLibrary()
{
    // The parent test hides translated copies whatever their recording. Of the rest, a transcript
    // with no recording is listed by the null test, since it has no deletedAt to look at; one with
    // a recording is listed only while that recording's deletedAt is unset.
    return Keys::parentTranscriptID == std::optional<QUuid>()
        && (Keys::recording == nullptr || related(Keys::recording, Recording::Keys::deletedAt == std::nullopt));
}

bool Transcript::isDemoText(const QString &text)
{
    // The match is case-sensitive and looks only at the start: "  [Demo] Notes" counts, while
    // "[demo] Notes", "Notes [Demo]" and empty text do not.
    return text.trimmed().startsWith(QLatin1String("[Demo]"));
}

} // namespace Corvane
