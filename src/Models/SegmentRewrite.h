#pragma once

#include "Platform/Store/PersistentModel.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>

namespace Corvane {

// One segment text that a run of the find-and-replace rules over the stored
// library changed: the text before and after, so the run can be undone, and
// the run's stamp, which is also the `appliedAt` of the audit entries it
// added to the transcript. Segment and transcript are named by id: a
// rewrite of a deleted transcript is simply left with nothing to restore.
class SegmentRewrite final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<SegmentRewrite, QUuid> id{0};
        static constexpr Key<SegmentRewrite, QUuid> segmentID{1};
        static constexpr Key<SegmentRewrite, QUuid> transcriptID{2};
        static constexpr Key<SegmentRewrite, QString> textBefore{3};
        static constexpr Key<SegmentRewrite, QString> textAfter{4};
        static constexpr Key<SegmentRewrite, QDateTime> appliedAt{5};
    };

    static std::shared_ptr<SegmentRewrite> make(QUuid id = QUuid::createUuid(), QUuid segmentID = QUuid(),
                                                QUuid transcriptID = QUuid(), QString textBefore = QString(),
                                                QString textAfter = QString(),
                                                QDateTime appliedAt = QDateTime::currentDateTimeUtc());

    explicit SegmentRewrite(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QUuid segmentID() const { return get(Keys::segmentID); }
    void setSegmentID(const QUuid &value) { set(Keys::segmentID, value); }
    QUuid transcriptID() const { return get(Keys::transcriptID); }
    void setTranscriptID(const QUuid &value) { set(Keys::transcriptID, value); }
    QString textBefore() const { return get(Keys::textBefore); }
    void setTextBefore(const QString &value) { set(Keys::textBefore, value); }
    QString textAfter() const { return get(Keys::textAfter); }
    void setTextAfter(const QString &value) { set(Keys::textAfter, value); }
    QDateTime appliedAt() const { return get(Keys::appliedAt); }
    void setAppliedAt(const QDateTime &value) { set(Keys::appliedAt, value); }
};

} // namespace Corvane
