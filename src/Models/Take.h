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

// One take of a multi-take recording.
class Take final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<Take, QUuid> id{0};
        static constexpr Key<Take, qint64> index{1};
        static constexpr Key<Take, double> startOffsetSeconds{2};
        static constexpr Key<Take, double> durationSeconds{3};
        static constexpr Key<Take, ToOne<Recording>> recording{4};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Take> make(QUuid id = QUuid::createUuid(), qint64 index = 0, double startOffsetSeconds = 0.0,
                                      double durationSeconds = 0.0, std::shared_ptr<Recording> recording = nullptr);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Take(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    qint64 index() const { return get(Keys::index); }
    void setIndex(qint64 value) { set(Keys::index, value); }
    double startOffsetSeconds() const { return get(Keys::startOffsetSeconds); }
    void setStartOffsetSeconds(double value) { set(Keys::startOffsetSeconds, value); }
    double durationSeconds() const { return get(Keys::durationSeconds); }
    void setDurationSeconds(double value) { set(Keys::durationSeconds, value); }
    std::shared_ptr<Recording> recording() const;
    void setRecording(const std::shared_ptr<Recording> &value);
};

} // namespace Corvane
