#pragma once

#include "Models/ActionItem.h"
#include "Models/Decision.h"
#include "Models/FindReplaceApplication.h"
#include "Models/TranscriptStatus.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/PersistentModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ChatMessage;
class Recording;
class Segment;

// The stored text of one capture with what the language-model features derive
// from it. Owns its segments and chat messages (deleted with it). A
// translated copy names its source by `parentTranscriptID` only.
class Transcript final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<Transcript, QUuid> id{0};
        static constexpr Key<Transcript, QDateTime> createdAt{1};
        static constexpr Key<Transcript, QString> language{2};
        static constexpr Key<Transcript, QString> modelName{3};
        static constexpr Key<Transcript, TranscriptStatus> status{4};
        static constexpr Key<Transcript, std::optional<QString>> summary{5};
        static constexpr Key<Transcript, std::optional<QStringList>> highlights{6};
        static constexpr Key<Transcript, std::optional<std::vector<ActionItem>>> actionItems{7};
        static constexpr Key<Transcript, std::optional<std::vector<Decision>>> decisions{8};
        static constexpr Key<Transcript, std::optional<QUuid>> summaryPromptID{9};
        static constexpr Key<Transcript, std::optional<QString>> engineProvider{10};
        static constexpr Key<Transcript, std::optional<QUuid>> summaryProviderConfigID{11};
        static constexpr Key<Transcript, std::optional<QUuid>> parentTranscriptID{12};
        static constexpr Key<Transcript, std::optional<QString>> targetLanguage{13};
        static constexpr Key<Transcript, std::optional<QUuid>> chatProviderConfigID{14};
        static constexpr Key<Transcript, std::optional<std::vector<FindReplaceApplication>>> findReplaceAuditLog{15};
        static constexpr Key<Transcript, double> startTimestampOffset{16};
        static constexpr Key<Transcript, ToOne<Recording>> recording{17};
        static constexpr Key<Transcript, ToMany<Segment>> segments{18};
        static constexpr Key<Transcript, ToMany<ChatMessage>> chatMessages{19};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Transcript> make(
        QUuid id = QUuid::createUuid(), QDateTime createdAt = QDateTime::currentDateTimeUtc(),
        QString language = QString(), QString modelName = QString(),
        TranscriptStatus status = TranscriptStatus::pending, std::optional<QString> summary = std::nullopt,
        std::optional<QStringList> highlights = std::nullopt,
        std::optional<std::vector<ActionItem>> actionItems = std::nullopt,
        std::optional<std::vector<Decision>> decisions = std::nullopt,
        std::optional<QUuid> summaryPromptID = std::nullopt, std::optional<QString> engineProvider = std::nullopt,
        std::optional<QUuid> summaryProviderConfigID = std::nullopt,
        std::optional<QUuid> parentTranscriptID = std::nullopt, std::optional<QString> targetLanguage = std::nullopt,
        std::optional<QUuid> chatProviderConfigID = std::nullopt,
        std::optional<std::vector<FindReplaceApplication>> findReplaceAuditLog = std::nullopt,
        double startTimestampOffset = 0.0, std::shared_ptr<Recording> recording = nullptr,
        std::vector<std::shared_ptr<Segment>> segments = {},
        std::vector<std::shared_ptr<ChatMessage>> chatMessages = {});

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Transcript(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }
    QString language() const { return get(Keys::language); }
    void setLanguage(const QString &value) { set(Keys::language, value); }
    QString modelName() const { return get(Keys::modelName); }
    void setModelName(const QString &value) { set(Keys::modelName, value); }
    TranscriptStatus status() const { return get(Keys::status); }
    void setStatus(TranscriptStatus value) { set(Keys::status, value); }
    std::optional<QString> summary() const { return get(Keys::summary); }
    void setSummary(const std::optional<QString> &value) { set(Keys::summary, value); }
    std::optional<QStringList> highlights() const { return get(Keys::highlights); }
    void setHighlights(const std::optional<QStringList> &value) { set(Keys::highlights, value); }
    std::optional<std::vector<ActionItem>> actionItems() const { return get(Keys::actionItems); }
    void setActionItems(const std::optional<std::vector<ActionItem>> &value) { set(Keys::actionItems, value); }
    std::optional<std::vector<Decision>> decisions() const { return get(Keys::decisions); }
    void setDecisions(const std::optional<std::vector<Decision>> &value) { set(Keys::decisions, value); }
    std::optional<QUuid> summaryPromptID() const { return get(Keys::summaryPromptID); }
    void setSummaryPromptID(const std::optional<QUuid> &value) { set(Keys::summaryPromptID, value); }
    std::optional<QString> engineProvider() const { return get(Keys::engineProvider); }
    void setEngineProvider(const std::optional<QString> &value) { set(Keys::engineProvider, value); }
    std::optional<QUuid> summaryProviderConfigID() const { return get(Keys::summaryProviderConfigID); }
    void setSummaryProviderConfigID(const std::optional<QUuid> &value) { set(Keys::summaryProviderConfigID, value); }
    std::optional<QUuid> parentTranscriptID() const { return get(Keys::parentTranscriptID); }
    void setParentTranscriptID(const std::optional<QUuid> &value) { set(Keys::parentTranscriptID, value); }
    std::optional<QString> targetLanguage() const { return get(Keys::targetLanguage); }
    void setTargetLanguage(const std::optional<QString> &value) { set(Keys::targetLanguage, value); }
    std::optional<QUuid> chatProviderConfigID() const { return get(Keys::chatProviderConfigID); }
    void setChatProviderConfigID(const std::optional<QUuid> &value) { set(Keys::chatProviderConfigID, value); }
    std::optional<std::vector<FindReplaceApplication>> findReplaceAuditLog() const
    {
        return get(Keys::findReplaceAuditLog);
    }
    void setFindReplaceAuditLog(const std::optional<std::vector<FindReplaceApplication>> &value)
    {
        set(Keys::findReplaceAuditLog, value);
    }
    double startTimestampOffset() const { return get(Keys::startTimestampOffset); }
    void setStartTimestampOffset(double value) { set(Keys::startTimestampOffset, value); }
    std::shared_ptr<Recording> recording() const;
    void setRecording(const std::shared_ptr<Recording> &value);
    std::vector<std::shared_ptr<Segment>> segments() const;
    void setSegments(const std::vector<std::shared_ptr<Segment>> &value);
    std::vector<std::shared_ptr<ChatMessage>> chatMessages() const;
    void setChatMessages(const std::vector<std::shared_ptr<ChatMessage>> &value);

    // The translated copy of `parentID` into `language`: when several exist,
    // the oldest (by `createdAt`, then by when it was stored), the same for
    // every caller.
    static std::shared_ptr<Transcript> translatedCopy(ModelContext &context, const QUuid &parentID,
                                                      const QString &language);
    // All translated copies of `parentID`, oldest first.
    static std::vector<std::shared_ptr<Transcript>> translatedCopies(ModelContext &context, const QUuid &parentID);
    // The transcripts a list of the library shows: no translated copy (it is
    // read through its source) and none whose recording is in the trash. A
    // store predicate, so a fetch with a limit reads only the rows it returns.
    static Predicate<Transcript> listedInLibrary();

    // Text made by the demo summary providers: starts with "[Demo]" once
    // trimmed. Screens treat it as absent; the record stores it as it is.
    static bool isDemoText(const QString &text);
};

} // namespace Corvane
