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

// The embedding vector of one segment for semantic search. `segmentID` and
// `transcriptID` are plain identifiers; the rows of a deleted transcript are
// deleted with it (see Transcript's delete hook) and swept at start-up, and
// the store deletes the rows of a deleted segment with it. At most one row
// per segment and model version: a second one is skipped when saved.
class SegmentEmbedding final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<SegmentEmbedding, QUuid> id{0};
        static constexpr Key<SegmentEmbedding, QUuid> segmentID{1};
        static constexpr Key<SegmentEmbedding, QUuid> transcriptID{2};
        static constexpr Key<SegmentEmbedding, QByteArray> vector{3};
        static constexpr Key<SegmentEmbedding, QString> modelVersion{4};
        static constexpr Key<SegmentEmbedding, QDateTime> createdAt{5};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<SegmentEmbedding> make(QUuid id = QUuid::createUuid(), QUuid segmentID = QUuid::createUuid(),
                                                  QUuid transcriptID = QUuid::createUuid(),
                                                  QByteArray vector = QByteArray(""), QString modelVersion = QString(),
                                                  QDateTime createdAt = QDateTime::currentDateTimeUtc());

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit SegmentEmbedding(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    QUuid segmentID() const { return get(Keys::segmentID); }
    void setSegmentID(const QUuid &value) { set(Keys::segmentID, value); }
    QUuid transcriptID() const { return get(Keys::transcriptID); }
    void setTranscriptID(const QUuid &value) { set(Keys::transcriptID, value); }
    QByteArray vector() const { return get(Keys::vector); }
    void setVector(const QByteArray &value) { set(Keys::vector, value); }
    QString modelVersion() const { return get(Keys::modelVersion); }
    void setModelVersion(const QString &value) { set(Keys::modelVersion, value); }
    QDateTime createdAt() const { return get(Keys::createdAt); }
    void setCreatedAt(const QDateTime &value) { set(Keys::createdAt, value); }

    // The vector layout: consecutive little-endian float32 values, no header.
    static QByteArray encodeVector(const std::vector<float> &components);
    // Four bytes per component; a trailing remainder of fewer than four bytes is ignored.
    static std::vector<float> decodeVector(const QByteArray &bytes);
};

} // namespace Corvane
