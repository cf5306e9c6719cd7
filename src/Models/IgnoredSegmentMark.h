#pragma once

#include "Platform/Store/PersistentModel.h"

#include <QDateTime>
#include <QUuid>

#include <memory>

namespace Corvane {

// That an ignored-segment rule hid a segment: which rule, which segment (and
// its transcript), and when. A segment hidden by hand has no mark, so
// switching a rule off brings back exactly what that rule hid. Records are
// named by id: a mark whose segment or rule is gone has nothing to bring
// back and is dropped when next met.
class IgnoredSegmentMark final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<IgnoredSegmentMark, QUuid> id{0};
        static constexpr Key<IgnoredSegmentMark, QUuid> segmentID{1};
        static constexpr Key<IgnoredSegmentMark, QUuid> transcriptID{2};
        static constexpr Key<IgnoredSegmentMark, QUuid> ruleID{3};
        static constexpr Key<IgnoredSegmentMark, QDateTime> markedAt{4};
    };

    static std::shared_ptr<IgnoredSegmentMark> make(QUuid segmentID, QUuid transcriptID, QUuid ruleID,
                                                    QDateTime markedAt = QDateTime::currentDateTimeUtc());

    explicit IgnoredSegmentMark(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    QUuid segmentID() const { return get(Keys::segmentID); }
    void setSegmentID(const QUuid &value) { set(Keys::segmentID, value); }
    QUuid transcriptID() const { return get(Keys::transcriptID); }
    void setTranscriptID(const QUuid &value) { set(Keys::transcriptID, value); }
    QUuid ruleID() const { return get(Keys::ruleID); }
    void setRuleID(const QUuid &value) { set(Keys::ruleID, value); }
    QDateTime markedAt() const { return get(Keys::markedAt); }
    void setMarkedAt(const QDateTime &value) { set(Keys::markedAt, value); }
};

} // namespace Corvane
