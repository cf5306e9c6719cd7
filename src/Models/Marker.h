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

// A time marker on a recording; the label is "" when the user gave none.
class Marker final : public PersistentModel
{
public:
    struct Keys
    {
        static constexpr Key<Marker, QUuid> id{0};
        static constexpr Key<Marker, double> timecodeSeconds{1};
        static constexpr Key<Marker, QString> label{2};
        static constexpr Key<Marker, ToOne<Recording>> recording{3};
    };

    // The designated initialiser: the declared defaults first, then every
    // argument through the observed write path, in declaration order.
    static std::shared_ptr<Marker> make(QUuid id = QUuid::createUuid(), double timecodeSeconds = 0.0,
                                        QString label = QString(), std::shared_ptr<Recording> recording = nullptr);

    // Builds a record over backing data the store supplies; notifies nothing.
    explicit Marker(BackingData data);
    static std::shared_ptr<PersistentModel> materialise(BackingData data);
    static const EntityDescriptor &entity();
    static const std::vector<PropertyDescriptor> &schemaMetadata() { return entity().properties; }

    QUuid id() const { return get(Keys::id); }
    void setId(const QUuid &value) { set(Keys::id, value); }
    double timecodeSeconds() const { return get(Keys::timecodeSeconds); }
    void setTimecodeSeconds(double value) { set(Keys::timecodeSeconds, value); }
    QString label() const { return get(Keys::label); }
    void setLabel(const QString &value) { set(Keys::label, value); }
    std::shared_ptr<Recording> recording() const;
    void setRecording(const std::shared_ptr<Recording> &value);
};

} // namespace Corvane
