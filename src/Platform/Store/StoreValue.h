#pragma once

#include "Platform/ComponentError.h"
#include "Platform/DecodingError.h"
#include "Platform/RawEnum.h"
#include "Platform/TextFormat.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <any>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace Corvane {

class PersistentModel;

// A to-one link as backing data holds it. The owning end of a relationship
// (the end with the delete rule) keeps its target alive; the inverse end
// refers to it weakly, so records never form reference cycles. `rowId` names
// the stored target so an unloaded or released target can be found again.
struct ToOneLink
{
    std::shared_ptr<PersistentModel> strong;
    std::weak_ptr<PersistentModel> weak;
    qint64 rowId = 0;
};

// A to-many link: loaded from the store on first use, then kept in step by
// both ends of the relationship.
struct ToManyLink
{
    bool loaded = false;
    std::vector<std::shared_ptr<PersistentModel>> members;
};

// One property value in backing data. Stored enumerations and value records
// travel in the std::any alternative.
using StoreValue = std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QUuid, QDateTime,
                                QStringList, ToOneLink, ToManyLink, std::any>;

// One column value as SQLite holds it.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// SQLite's ordering: NULL < numbers < text < blobs; text and blobs bytewise.
int compareSqlValues(const SqlValue &a, const SqlValue &b);

// undecodableValue: the stored value is damaged or of another kind;
// valueBeyondLimits: stored JSON larger or deeper than a read accepts (the
// value may be fine, and stays on disk).
enum class StoreDecodingErrorCode { undecodableValue, valueBeyondLimits };

// Thrown while materialising a row whose stored value does not decode.
class StoreDecodingError : public ComponentError<StoreDecodingErrorCode>
{
public:
    explicit StoreDecodingError(const QString &message,
                                StoreDecodingErrorCode code = StoreDecodingErrorCode::undecodableValue)
        : ComponentError(code, message, ErrorDomain::storage, ErrorKind::storageReadFailed)
    {
    }
    // The same for an error of the JSON reader.
    explicit StoreDecodingError(const DecodingError &error)
        : StoreDecodingError(QString::fromStdString(error.fullDescription()),
                             error.isBeyondLimits() ? StoreDecodingErrorCode::valueBeyondLimits
                                                    : StoreDecodingErrorCode::undecodableValue)
    {
    }
    explicit StoreDecodingError(const std::string &message)
        : StoreDecodingError(QString::fromStdString(message))
    {
    }
    explicit StoreDecodingError(const char *message)
        : StoreDecodingError(QString::fromUtf8(message))
    {
    }
};

// How one property type lives in backing data and in its column. Specialised
// below for every kind of stored property; enumerations with raw values and
// JSON-coded values are handled by the generic cases at the end.
template<typename T, typename Enable = void>
struct ValueTraits;

template<>
struct ValueTraits<bool>
{
    static constexpr const char *sqlType = "INTEGER";
    static StoreValue toStore(bool v) { return v; }
    static bool fromStore(const StoreValue &v) { return std::get<bool>(v); }
    static SqlValue toSql(const StoreValue &v) { return qint64(std::get<bool>(v) ? 1 : 0); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return *i != 0;
        throw StoreDecodingError("expected an integer for a Bool");
    }
};

template<>
struct ValueTraits<qint64>
{
    static constexpr const char *sqlType = "INTEGER";
    static StoreValue toStore(qint64 v) { return v; }
    static qint64 fromStore(const StoreValue &v) { return std::get<qint64>(v); }
    static SqlValue toSql(const StoreValue &v) { return std::get<qint64>(v); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return *i;
        throw StoreDecodingError("expected an integer");
    }
};

template<>
struct ValueTraits<double>
{
    static constexpr const char *sqlType = "REAL";
    static StoreValue toStore(double v) { return v; }
    static double fromStore(const StoreValue &v) { return std::get<double>(v); }
    static SqlValue toSql(const StoreValue &v) { return std::get<double>(v); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *d = std::get_if<double>(&v))
            return *d;
        if (auto *i = std::get_if<qint64>(&v)) // SQLite may hand back whole reals as integers
            return double(*i);
        throw StoreDecodingError("expected a number");
    }
};

template<>
struct ValueTraits<QString>
{
    static constexpr const char *sqlType = "TEXT";
    static StoreValue toStore(const QString &v) { return v; }
    static QString fromStore(const StoreValue &v) { return std::get<QString>(v); }
    static SqlValue toSql(const StoreValue &v) { return std::get<QString>(v); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *s = std::get_if<QString>(&v))
            return *s;
        throw StoreDecodingError("expected text");
    }
};

template<>
struct ValueTraits<QByteArray>
{
    static constexpr const char *sqlType = "BLOB";
    static StoreValue toStore(const QByteArray &v) { return v; }
    static QByteArray fromStore(const StoreValue &v) { return std::get<QByteArray>(v); }
    static SqlValue toSql(const StoreValue &v) { return std::get<QByteArray>(v); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *b = std::get_if<QByteArray>(&v))
            return *b;
        throw StoreDecodingError("expected bytes");
    }
};

// UUIDs are kept as their upper-case 36-character text: readable with any
// SQLite tool and compared exactly by the store's queries.
template<>
struct ValueTraits<QUuid>
{
    static constexpr const char *sqlType = "TEXT";
    static StoreValue toStore(const QUuid &v) { return v; }
    static QUuid fromStore(const StoreValue &v) { return std::get<QUuid>(v); }
    static QString text(const QUuid &v) { return uuidText(v); }
    static SqlValue toSql(const StoreValue &v) { return text(std::get<QUuid>(v)); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *s = std::get_if<QString>(&v)) {
            if (auto id = parseUuid(*s))
                return *id;
        }
        throw StoreDecodingError("expected a UUID");
    }
};

// Dates are kept as milliseconds since 1970 (UTC), which is the precision of
// QDateTime, so every date reads back exactly as written.
template<>
struct ValueTraits<QDateTime>
{
    static constexpr const char *sqlType = "INTEGER";
    static StoreValue toStore(const QDateTime &v) { return v; }
    static QDateTime fromStore(const StoreValue &v) { return std::get<QDateTime>(v); }
    static SqlValue toSql(const StoreValue &v) { return std::get<QDateTime>(v).toMSecsSinceEpoch(); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *i = std::get_if<qint64>(&v))
            return QDateTime::fromMSecsSinceEpoch(*i, Qt::UTC);
        throw StoreDecodingError("expected a date");
    }
};

// A list of strings is kept as a JSON array of strings.
template<>
struct ValueTraits<QStringList>
{
    static constexpr const char *sqlType = "TEXT";
    static StoreValue toStore(const QStringList &v) { return v; }
    static QStringList fromStore(const StoreValue &v) { return std::get<QStringList>(v); }
    static SqlValue toSql(const StoreValue &v);
    static StoreValue fromSql(const SqlValue &v);
};

// Absent is NULL; a present value uses the wrapped type's column form.
template<typename T>
struct ValueTraits<std::optional<T>>
{
    static constexpr const char *sqlType = ValueTraits<T>::sqlType;
    static StoreValue toStore(const std::optional<T> &v) { return v ? ValueTraits<T>::toStore(*v) : StoreValue{}; }
    static std::optional<T> fromStore(const StoreValue &v)
    {
        if (std::holds_alternative<std::monostate>(v))
            return std::nullopt;
        return ValueTraits<T>::fromStore(v);
    }
    static SqlValue toSql(const StoreValue &v)
    {
        if (std::holds_alternative<std::monostate>(v))
            return {};
        return ValueTraits<T>::toSql(v);
    }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (std::holds_alternative<std::monostate>(v))
            return {};
        return ValueTraits<T>::fromSql(v);
    }
};

// A stored enumeration is kept as its raw value.
template<RawEnumeration E>
struct ValueTraits<E>
{
    static constexpr const char *sqlType = "TEXT";
    static StoreValue toStore(E v) { return std::any(v); }
    static E fromStore(const StoreValue &v) { return std::any_cast<E>(std::get<std::any>(v)); }
    static SqlValue toSql(const StoreValue &v) { return rawValue(fromStore(v)); }
    static StoreValue fromSql(const SqlValue &v)
    {
        if (auto *s = std::get_if<QString>(&v)) {
            if (auto e = enumFromRaw<E>(*s))
                return std::any(*e);
            throw StoreDecodingError("\"" + s->toStdString() + "\" is no raw value of "
                                     + std::string(rawEnumTypeName<E>()));
        }
        throw StoreDecodingError("expected the raw value of " + std::string(rawEnumTypeName<E>()));
    }
};

// Any other value (a list of value records) is kept as compact JSON text,
// coded by its to_json/from_json. It is read within the JSON reader's usual
// limits; a value beyond them fails with valueBeyondLimits.
template<typename T>
requires(std::is_class_v<T> && !detail::IsOptional<T>::value) struct ValueTraits<T>
{
    static constexpr const char *sqlType = "TEXT";
    static StoreValue toStore(const T &v) { return std::any(v); }
    static T fromStore(const StoreValue &v) { return std::any_cast<const T &>(std::get<std::any>(v)); }
    static SqlValue toSql(const StoreValue &v) { return QString::fromUtf8(encodeJson<T>(fromStore(v))); }
    static StoreValue fromSql(const SqlValue &v)
    {
        auto *s = std::get_if<QString>(&v);
        if (!s)
            throw StoreDecodingError("expected JSON text");
        try {
            return std::any(decodeJson<T>(s->toUtf8()));
        } catch (const DecodingError &error) {
            throw StoreDecodingError(error);
        }
    }
};

} // namespace Corvane
