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

// A time-coded note written during a recording. `takeID` is a plain identifier.
class Note final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<Note, QUuid> id{0};
        static constexpr Key<Note, double> timecodeSeconds{1};
        static constexpr Key<Note, QString> body{2};
        static constexpr Key<Note, std::optional<QUuid>> takeID{3};
        static constexpr Key<Note, ToOne<Recording>> recording{4};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Note> make(QUuid id = QUuid::createUuid(), double timecodeSeconds = 0.0,
                                      QString body = QString(), std::optional<QUuid> takeID = std::nullopt,
                                      std::shared_ptr<Recording> recording = nullptr);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Note(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    double timecodeSeconds() const { return get(Keys::timecodeSeconds); }
    void setTimecodeSeconds(double value) { set(Keys::timecodeSeconds, value); }
    QString body() const { return get(Keys::body); }
    void setBody(const QString &value) { set(Keys::body, value); }
    std::optional<QUuid> takeID() const { return get(Keys::takeID); }
    void setTakeID(const std::optional<QUuid> &value) { set(Keys::takeID, value); }
    std::shared_ptr<Recording> recording() const;
    void setRecording(const std::shared_ptr<Recording> &value);
};

} // namespace Corvane
