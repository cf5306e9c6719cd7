#pragma once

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

class Recording;
class Transcript;

// One captured meeting. Deleting it leaves its recordings (their `meeting`
// becomes absent).
class Meeting final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<Meeting, QUuid> id{0};
        static constexpr Key<Meeting, QString> title{1};
        static constexpr Key<Meeting, std::optional<QDateTime>> scheduledAt{2};
        static constexpr Key<Meeting, std::optional<QDateTime>> startedAt{3};
        static constexpr Key<Meeting, std::optional<QDateTime>> endedAt{4};
        static constexpr Key<Meeting, std::optional<QString>> platform{5};
        static constexpr Key<Meeting, std::optional<QString>> userNotes{6};
        static constexpr Key<Meeting, std::optional<QString>> liveSummary{7};
        static constexpr Key<Meeting, std::optional<QString>> liveSummaryArchive{8};
        static constexpr Key<Meeting, bool> isFavorite{9};
        static constexpr Key<Meeting, ToMany<Recording>> recordings{10};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Meeting> make(
        QUuid id = QUuid::createUuid(), QString title = QString(), std::optional<QDateTime> scheduledAt = std::nullopt,
        std::optional<QDateTime> startedAt = std::nullopt, std::optional<QDateTime> endedAt = std::nullopt,
        std::optional<QString> platform = std::nullopt, std::optional<QString> userNotes = std::nullopt,
        std::optional<QString> liveSummary = std::nullopt, std::optional<QString> liveSummaryArchive = std::nullopt,
        bool isFavorite = false, std::vector<std::shared_ptr<Recording>> recordings = {});

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Meeting(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QString title() const { return get(Keys::title); }
    void setTitle(const QString &value) { set(Keys::title, value); }
    std::optional<QDateTime> scheduledAt() const { return get(Keys::scheduledAt); }
    void setScheduledAt(const std::optional<QDateTime> &value) { set(Keys::scheduledAt, value); }
    std::optional<QDateTime> startedAt() const { return get(Keys::startedAt); }
    void setStartedAt(const std::optional<QDateTime> &value) { set(Keys::startedAt, value); }
    std::optional<QDateTime> endedAt() const { return get(Keys::endedAt); }
    void setEndedAt(const std::optional<QDateTime> &value) { set(Keys::endedAt, value); }
    std::optional<QString> platform() const { return get(Keys::platform); }
    void setPlatform(const std::optional<QString> &value) { set(Keys::platform, value); }
    std::optional<QString> userNotes() const { return get(Keys::userNotes); }
    void setUserNotes(const std::optional<QString> &value) { set(Keys::userNotes, value); }
    std::optional<QString> liveSummary() const { return get(Keys::liveSummary); }
    void setLiveSummary(const std::optional<QString> &value) { set(Keys::liveSummary, value); }
    std::optional<QString> liveSummaryArchive() const { return get(Keys::liveSummaryArchive); }
    void setLiveSummaryArchive(const std::optional<QString> &value) { set(Keys::liveSummaryArchive, value); }
    bool isFavorite() const { return get(Keys::isFavorite); }
    void setIsFavorite(bool value) { set(Keys::isFavorite, value); }
    std::vector<std::shared_ptr<Recording>> recordings() const;
    void setRecordings(const std::vector<std::shared_ptr<Recording>> &value);

    // The transcript of the first recording (in the order the store yields
    // them: oldest stored first); absent when that recording has none, even if
    // a later one has.
    std::shared_ptr<Transcript> transcript() const;
    // Ended and with a transcript.
    bool isCompleted() const;
};

} // namespace Corvane
