#pragma once

#include "Platform/Store/PersistentModel.h"
#include "Platform/Store/ModelContext.h"

#include <QByteArray>
#include <QSet>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

// The automatic-recording setting of one calendar (`calendarID`) or one
// meeting application (`bundleID`). The store keeps at most one rule per
// non-empty calendar id and per non-empty application id (a second one is
// refused when saved); stores of older versions had their duplicates merged.
class MeetingAutoRecordRule final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<MeetingAutoRecordRule, QUuid> id{0};
        static constexpr Key<MeetingAutoRecordRule, std::optional<QString>> calendarID{1};
        static constexpr Key<MeetingAutoRecordRule, std::optional<QString>> bundleID{2};
        static constexpr Key<MeetingAutoRecordRule, bool> enabled{3};
        static constexpr Key<MeetingAutoRecordRule, bool> alwaysRecord{4};
        static constexpr Key<MeetingAutoRecordRule, std::optional<QDateTime>> updatedAt{5};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<MeetingAutoRecordRule> make(QUuid id = QUuid::createUuid(),
                                                       std::optional<QString> calendarID = std::nullopt,
                                                       std::optional<QString> bundleID = std::nullopt,
                                                       bool enabled = false, bool alwaysRecord = false,
                                                       std::optional<QDateTime> updatedAt = std::nullopt);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit MeetingAutoRecordRule(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    std::optional<QString> calendarID() const { return get(Keys::calendarID); }
    void setCalendarID(const std::optional<QString> &value) { set(Keys::calendarID, value); }
    std::optional<QString> bundleID() const { return get(Keys::bundleID); }
    void setBundleID(const std::optional<QString> &value) { set(Keys::bundleID, value); }
    bool enabled() const { return get(Keys::enabled); }
    void setEnabled(bool value) { set(Keys::enabled, value); }
    bool alwaysRecord() const { return get(Keys::alwaysRecord); }
    void setAlwaysRecord(bool value) { set(Keys::alwaysRecord, value); }
    std::optional<QDateTime> updatedAt() const { return get(Keys::updatedAt); }
    void setUpdatedAt(const std::optional<QDateTime> &value) { set(Keys::updatedAt, value); }

    // The rule for a calendar or an application. The store does not keep keys
    // unique; when several rows share one, every caller gets the same one, the
    // one stored first. The order uses nothing an edit changes: ordering by
    // `updatedAt` would hand the next look-up the other row as soon as the
    // user toggles the one it returned.
    static std::shared_ptr<MeetingAutoRecordRule> forCalendar(ModelContext &context, const QString &calendarID);
    static std::shared_ptr<MeetingAutoRecordRule> forApplication(ModelContext &context, const QString &bundleID);
    // Every rule, in that same order.
    static std::vector<std::shared_ptr<MeetingAutoRecordRule>> all(ModelContext &context);
    // The calendars whose meetings are watched: the ids of the enabled
    // calendar rules (empty when every calendar rule is switched off), or
    // none at all while no calendar has a rule yet (the user never chose:
    // every calendar is watched). Throws when the rules cannot be read.
    static std::optional<QSet<QString>> watchedCalendarIDs(ModelContext &context);
};

} // namespace Corvane
