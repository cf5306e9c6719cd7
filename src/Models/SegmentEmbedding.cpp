/*
 * Declares the stored form of a segment's embedding, builds such records and converts vectors to
 * and from bytes. make() fills a record with the declared defaults and then writes its arguments,
 * taking the vector as bytes that are already encoded. Callers therefore run encodeVector() before
 * storing and decodeVector() after reading, and the two must keep the same layout for stored rows
 * to stay readable.
 */
#include "Models/SegmentEmbedding.h"

#include "Platform/Store/EntityBuilder.h"
#include <QtEndian>

namespace Corvane {

SegmentEmbedding::SegmentEmbedding(BackingData data)
    : PersistentModel(std::move(data))
{
}

std::shared_ptr<PersistentModel> SegmentEmbedding::materialise(BackingData data)
{
    return std::make_shared<SegmentEmbedding>(std::move(data));
}

const EntityDescriptor &SegmentEmbedding::entity()
{
    // The id and timestamp defaults are functions, as plain values would be fixed when this static
    // is first built. A row whose segmentID is left out gets a random one.
    static const EntityDescriptor descriptor =
        EntityBuilder<SegmentEmbedding>(QStringLiteral("SegmentEmbedding"))
            .attribute<QUuid>(QStringLiteral("id"), [] { return QUuid::createUuid(); })
            .attribute<QUuid>(QStringLiteral("segmentID"), [] { return QUuid::createUuid(); })
            .attribute<QUuid>(QStringLiteral("transcriptID"), [] { return QUuid::createUuid(); })
            .attribute<QByteArray>(QStringLiteral("vector"), QByteArray(""))
            .attribute<QString>(QStringLiteral("modelVersion"), QString())
            .attribute<QDateTime>(QStringLiteral("createdAt"), [] { return QDateTime::currentDateTimeUtc(); })
            // One vector per segment and model: overlapping indexing runs
            // never store a second one.
            .uniqueTogether({QStringLiteral("segmentID"), QStringLiteral("modelVersion")})
            .build();
    return descriptor;
}

std::shared_ptr<SegmentEmbedding> SegmentEmbedding::make(QUuid id, QUuid segmentID, QUuid transcriptID,
                                                         QByteArray vector, QString modelVersion, QDateTime createdAt)
{
    auto record = std::make_shared<SegmentEmbedding>(BackingData::withDefaults(entity()));
    record->setId(id);
    record->setSegmentID(segmentID);
    record->setTranscriptID(transcriptID);
    record->setVector(vector);
    record->setModelVersion(modelVersion);
    record->setCreatedAt(createdAt);
    return record;
}

QByteArray SegmentEmbedding::encodeVector(const std::vector<float> &components)
{
    // The buffer can start uninitialised because the loop writes each byte: three components give
    // 12 bytes, filled at offsets 0, 4 and 8. An empty vector gives an empty array.
    QByteArray bytes(qsizetype(components.size() * 4), Qt::Uninitialized);
    for (size_t i = 0; i < components.size(); ++i)
        qToLittleEndian(components[i], bytes.data() + i * 4);
    return bytes;
}

std::vector<float> SegmentEmbedding::decodeVector(const QByteArray &bytes)
{
    // Integer division sets the count, so 10 bytes yield two components and the last two bytes are
    // never read. Fewer than four bytes yield an empty vector.
    std::vector<float> components(size_t(bytes.size() / 4));
    for (size_t i = 0; i < components.size(); ++i)
        components[i] = qFromLittleEndian<float>(bytes.constData() + i * 4);
    return components;
}

} // namespace Corvane
