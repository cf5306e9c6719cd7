#pragma once

// JSON coding of value records on nlohmann::ordered_json.
//
// A value record declares its coding in one line beside the type:
//
//   struct ActionItem { QUuid id; QString text; std::optional<QString> assigneeName; bool done = false; };
//   CORVANE_VALUE_RECORD(ActionItem, id, text, assigneeName, done)
//
// which writes the keys in declaration order, omits absent optionals, reads a
// missing or null optional as absent, requires every other key (DecodingError
// naming the key), checks JSON types strictly, and ignores unknown keys.
// Hand-written coders use encodeField / decodeField the same way.
//
// Enumerations with payloads are std::variant of case structs:
//
//   struct DiscardStdout {};                 CORVANE_PAYLOAD_CASE(DiscardStdout, "discardStdout")
//   struct AppendToLog { QString filename; }; CORVANE_PAYLOAD_CASE(AppendToLog, "appendToLog", filename)
//   struct Literal { QString value; };       CORVANE_PAYLOAD_CASE_UNLABELLED(Literal, "literal", value)
//   using OutputBehavior = std::variant<DiscardStdout, AppendToLog>;
//
// coded as {"appendToLog": {"filename": "x"}}, {"discardStdout": {}}, {"literal": {"_0": "v"}}.

#include "Platform/DecodingError.h"
#include "Platform/RawEnum.h"
#include "Platform/TextFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Corvane {

using Json = nlohmann::ordered_json;

namespace detail {

template<typename T>
struct IsOptional : std::false_type
{
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

inline std::string jsonTypeName(const Json &json)
{
    if (json.is_number_integer() || json.is_number_float())
        return "number";
    return json.type_name();
}

[[noreturn]] inline void throwTypeMismatch(std::string_view expected, const Json &found)
{
    throw DecodingError(DecodingError::Reason::TypeMismatch,
                        "Expected to decode " + std::string(expected) + " but found " + jsonTypeName(found)
                            + " instead.");
}

inline void requireObject(const Json &json, std::string_view what)
{
    if (!json.is_object())
        throwTypeMismatch(std::string(what) + " (a keyed object)", json);
}

} // namespace detail

// How a value of type T is written and read. Specialise for new leaf types;
// records use CORVANE_VALUE_RECORD (or their own to_json/from_json), which the
// fallback reaches through nlohmann.
template<typename T, typename Enable = void>
struct Coding
{
    static Json encode(const T &value) { return Json(value); }
    static T decode(const Json &json)
    {
        try {
            return json.template get<T>();
        } catch (const Json::exception &error) {
            throw DecodingError(DecodingError::Reason::TypeMismatch, error.what());
        }
    }
};

template<>
struct Coding<bool>
{
    static Json encode(bool value) { return value; }
    static bool decode(const Json &json)
    {
        if (!json.is_boolean())
            detail::throwTypeMismatch("Bool", json);
        return json.get<bool>();
    }
};

// Integers: JSON integers, or numbers with no fraction that fit the type.
template<typename I>
struct Coding<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
{
    static Json encode(I value) { return value; }
    static I decode(const Json &json)
    {
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value <= std::uint64_t(std::numeric_limits<I>::max()))
                return I(value);
        } else if (json.is_number_integer()) {
            const auto value = json.get<std::int64_t>();
            if ((std::is_signed_v<I> || value >= 0) && value >= std::int64_t(std::numeric_limits<I>::min())
                && (value < 0 || std::uint64_t(value) <= std::uint64_t(std::numeric_limits<I>::max())))
                return I(value);
        } else if (json.is_number_float()) {
            const double value = json.get<double>();
            if (std::isfinite(value) && std::trunc(value) == value && value >= double(std::numeric_limits<I>::min())
                && value <= double(std::numeric_limits<I>::max()))
                return I(value);
        } else {
            detail::throwTypeMismatch("Int", json);
        }
        throw DecodingError(DecodingError::Reason::DataCorrupted,
                            "Parsed JSON number <" + json.dump() + "> does not fit in Int.");
    }
};

template<typename F>
struct Coding<F, std::enable_if_t<std::is_floating_point_v<F>>>
{
    static Json encode(F value) { return value; }
    static F decode(const Json &json)
    {
        if (!json.is_number())
            detail::throwTypeMismatch("Double", json);
        return json.get<F>();
    }
};

template<>
struct Coding<std::string>
{
    static Json encode(const std::string &value) { return value; }
    static std::string decode(const Json &json)
    {
        if (!json.is_string())
            detail::throwTypeMismatch("String", json);
        return json.get<std::string>();
    }
};

template<>
struct Coding<QString>
{
    static Json encode(const QString &value) { return value.toStdString(); }
    static QString decode(const Json &json)
    {
        if (!json.is_string())
            detail::throwTypeMismatch("String", json);
        return QString::fromStdString(json.get_ref<const std::string &>());
    }
};

// UUIDs: written upper-case with hyphens, read in either case.
template<>
struct Coding<QUuid>
{
    static Json encode(const QUuid &value) { return uuidText(value).toStdString(); }
    static QUuid decode(const Json &json)
    {
        const QString text = Coding<QString>::decode(json);
        if (auto uuid = parseUuid(text))
            return *uuid;
        throw DecodingError(DecodingError::Reason::DataCorrupted,
                            "Attempted to decode UUID from invalid UUID string \"" + text.toStdString() + "\".");
    }
};

// Byte blobs: a base64 string.
template<>
struct Coding<QByteArray>
{
    static Json encode(const QByteArray &value) { return value.toBase64().toStdString(); }
    static QByteArray decode(const Json &json)
    {
        const std::string text = Coding<std::string>::decode(json);
        auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            throw DecodingError(DecodingError::Reason::DataCorrupted, "Encountered Data is not valid Base64.");
        return *result;
    }
};

// How a date is written. Each stored format names its own; the default for
// value records without a stated form is ReferenceSeconds.
enum class DateCoding {
    ReferenceSeconds, // a JSON number: seconds (with fraction) since 2001-01-01T00:00:00Z
    Iso8601,          // "2025-03-04T09:05:00Z": whole seconds written, a fraction rejected on read
    Iso8601Lenient,   // written as Iso8601; a fraction of a second accepted on read
};

inline constexpr qint64 kReferenceDateUnixSeconds = 978307200; // 2001-01-01T00:00:00Z

Json encodeDate(const QDateTime &date, DateCoding coding);
QDateTime decodeDate(const Json &json, DateCoding coding);

// The date form that plain QDateTime fields use on this thread, like a JSON
// encoder's date setting: ReferenceSeconds unless a scope says otherwise.
//
//   DateCodingScope iso(DateCoding::Iso8601);
//   const QByteArray bytes = encodeJson(metadata); // every date as "2025-03-04T09:05:00Z"
DateCoding currentDateCoding() noexcept;

class DateCodingScope
{
public:
    explicit DateCodingScope(DateCoding coding) noexcept;
    ~DateCodingScope();
    DateCodingScope(const DateCodingScope &) = delete;
    DateCodingScope &operator=(const DateCodingScope &) = delete;

private:
    DateCoding m_previous;
};

template<>
struct Coding<QDateTime>
{
    static Json encode(const QDateTime &value) { return encodeDate(value, currentDateCoding()); }
    static QDateTime decode(const Json &json) { return decodeDate(json, currentDateCoding()); }
};

template<RawEnumeration E>
struct Coding<E>
{
    static Json encode(E value) { return rawValueUtf8(value); }
    static E decode(const Json &json) { return decodeRawEnum<E>(json); }
};

// Inside lists an absent value is null.
template<typename T>
struct Coding<std::optional<T>>
{
    static Json encode(const std::optional<T> &value) { return value ? Coding<T>::encode(*value) : Json(nullptr); }
    static std::optional<T> decode(const Json &json)
    {
        if (json.is_null())
            return std::nullopt;
        return Coding<T>::decode(json);
    }
};

template<typename T>
struct Coding<std::vector<T>>
{
    static Json encode(const std::vector<T> &values)
    {
        Json array = Json::array();
        for (const auto &value : values)
            array.push_back(Coding<T>::encode(value));
        return array;
    }
    static std::vector<T> decode(const Json &json)
    {
        if (!json.is_array())
            detail::throwTypeMismatch("Array", json);
        std::vector<T> values;
        values.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            try {
                values.push_back(Coding<T>::decode(json[i]));
            } catch (const DecodingError &error) {
                throw error.nestedIn("[" + std::to_string(i) + "]");
            }
        }
        return values;
    }
};

template<typename T>
struct Coding<QList<T>, std::enable_if_t<!std::is_same_v<QList<T>, QStringList>>>
{
    static Json encode(const QList<T> &values)
    {
        return Coding<std::vector<T>>::encode(std::vector<T>(values.begin(), values.end()));
    }
    static QList<T> decode(const Json &json)
    {
        auto values = Coding<std::vector<T>>::decode(json);
        return QList<T>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    }
};

template<>
struct Coding<QStringList>
{
    static Json encode(const QStringList &values)
    {
        return Coding<std::vector<QString>>::encode(std::vector<QString>(values.begin(), values.end()));
    }
    static QStringList decode(const Json &json)
    {
        auto values = Coding<std::vector<QString>>::decode(json);
        return QStringList(values.begin(), values.end());
    }
};

// String-keyed dictionaries: a JSON object.
template<typename T>
struct Coding<std::map<std::string, T>>
{
    static Json encode(const std::map<std::string, T> &values)
    {
        Json object = Json::object();
        for (const auto &[key, value] : values)
            object[key] = Coding<T>::encode(value);
        return object;
    }
    static std::map<std::string, T> decode(const Json &json)
    {
        detail::requireObject(json, "Dictionary");
        std::map<std::string, T> values;
        for (const auto &[key, value] : json.items()) {
            try {
                values.emplace(key, Coding<T>::decode(value));
            } catch (const DecodingError &error) {
                throw error.nestedIn(key);
            }
        }
        return values;
    }
};

template<typename T>
struct Coding<QMap<QString, T>>
{
    static Json encode(const QMap<QString, T> &values)
    {
        Json object = Json::object();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            object[it.key().toStdString()] = Coding<T>::encode(it.value());
        return object;
    }
    static QMap<QString, T> decode(const Json &json)
    {
        QMap<QString, T> values;
        for (auto &[key, value] : Coding<std::map<std::string, T>>::decode(json))
            values.insert(QString::fromStdString(key), std::move(value));
        return values;
    }
};

template<typename T>
Json encodeValue(const T &value)
{
    return Coding<T>::encode(value);
}

template<typename T>
T decodeValue(const Json &json)
{
    return Coding<T>::decode(json);
}

// ---- fields of a keyed object --------------------------------------------------

// Writes `key` (after any keys already written). An absent optional writes nothing.
template<typename T>
void encodeField(Json &object, std::string_view key, const T &value)
{
    if constexpr (detail::IsOptional<T>::value) {
        if (value)
            object[std::string(key)] = Coding<typename T::value_type>::encode(*value);
    } else {
        object[std::string(key)] = Coding<T>::encode(value);
    }
}

// Reads `key` into `out`. A non-optional needs the key (KeyNotFound otherwise,
// and a null counts as a wrong type); an optional reads a missing key or null
// as absent. Errors inside the value carry the key in their coding path.
template<typename T>
void decodeField(const Json &object, std::string_view key, T &out)
{
    detail::requireObject(object, "a value record");
    const auto it = object.find(key);
    if constexpr (detail::IsOptional<T>::value) {
        if (it == object.end() || it->is_null()) {
            out = std::nullopt;
            return;
        }
        try {
            out = Coding<typename T::value_type>::decode(*it);
        } catch (const DecodingError &error) {
            throw error.nestedIn(std::string(key));
        }
    } else {
        if (it == object.end()) {
            throw DecodingError(DecodingError::Reason::KeyNotFound,
                                "No value associated with key \"" + std::string(key) + "\".");
        }
        try {
            out = Coding<T>::decode(*it);
        } catch (const DecodingError &error) {
            throw error.nestedIn(std::string(key));
        }
    }
}

template<typename T>
T decodeField(const Json &object, std::string_view key)
{
    T value{};
    decodeField(object, key, value);
    return value;
}

// A key that may be missing or null and then takes `fallback` (a list that an
// older writer left out, for instance); a present value must still decode.
template<typename T>
T decodeFieldOr(const Json &object, std::string_view key, T fallback)
{
    std::optional<T> value;
    decodeField(object, key, value);
    return value ? std::move(*value) : std::move(fallback);
}

// Dates with a named form.
void encodeDateField(Json &object, std::string_view key, const QDateTime &value, DateCoding coding);
void encodeDateField(Json &object, std::string_view key, const std::optional<QDateTime> &value, DateCoding coding);
void decodeDateField(const Json &object, std::string_view key, QDateTime &out, DateCoding coding);
void decodeDateField(const Json &object, std::string_view key, std::optional<QDateTime> &out, DateCoding coding);

// ---- enumerations with payloads ----------------------------------------------------

inline constexpr const char *kInvalidCaseKeyCount = "Invalid number of keys found, expected one.";

template<typename C>
concept PayloadCase = requires(const C &value, C &out, Json &json, const Json &in)
{
    {
        corvanePayloadCaseName(static_cast<const C *>(nullptr))
        } -> std::convertible_to<std::string_view>;
    corvanePayloadEncode(json, value);
    corvanePayloadDecode(in, out);
};

template<PayloadCase C>
constexpr std::string_view payloadCaseName()
{
    return corvanePayloadCaseName(static_cast<const C *>(nullptr));
}

template<PayloadCase... Cases>
struct Coding<std::variant<Cases...>>
{
    using Variant = std::variant<Cases...>;

    static Json encode(const Variant &value)
    {
        return std::visit(
            [](const auto &payloadCase) {
                using C = std::decay_t<decltype(payloadCase)>;
                Json payload = Json::object();
                corvanePayloadEncode(payload, payloadCase);
                Json outer = Json::object();
                outer[std::string(payloadCaseName<C>())] = std::move(payload);
                return outer;
            },
            value);
    }

    static Variant decode(const Json &json)
    {
        detail::requireObject(json, "an enumeration with payloads");
        // Only keys that name a case count; others are ignored like unknown record keys.
        int found = 0;
        std::optional<Variant> result;
        (countCase<Cases>(json, found), ...);
        if (found != 1)
            throw DecodingError(DecodingError::Reason::TypeMismatch, kInvalidCaseKeyCount);
        (decodeCase<Cases>(json, result), ...);
        return std::move(*result);
    }

private:
    template<typename C>
    static void countCase(const Json &json, int &found)
    {
        if (json.contains(payloadCaseName<C>()))
            ++found;
    }

    template<typename C>
    static void decodeCase(const Json &json, std::optional<Variant> &result)
    {
        const auto name = payloadCaseName<C>();
        const auto it = json.find(name);
        if (it == json.end())
            return;
        try {
            detail::requireObject(*it, std::string(name) + " payload");
            C value{};
            corvanePayloadDecode(*it, value);
            result = Variant(std::in_place_type<C>, std::move(value));
        } catch (const DecodingError &error) {
            throw error.nestedIn(std::string(name));
        }
    }
};

// ---- whole documents -----------------------------------------------------------------

// Compact UTF-8 JSON (no blanks, keys as written).
template<typename T>
QByteArray encodeJson(const T &value)
{
    return QByteArray::fromStdString(Coding<T>::encode(value).dump());
}

template<typename T>
QByteArray encodeJson(const T &value, DateCoding dates)
{
    DateCodingScope scope(dates);
    return encodeJson(value);
}

// How much a parse accepts. Every reader of outside bytes (files, records,
// settings, server answers) parses within limits that fit what it reads: a
// document over maxBytes is refused before it is parsed, and one that nests
// objects and arrays deeper than maxDepth is refused the moment it would go
// deeper, so neither memory nor the stack grows with hostile input. The
// defaults suit small documents (records, settings, spool entries).
struct JsonLimits
{
    qsizetype maxBytes = 16 * 1024 * 1024;
    int maxDepth = 64; // levels of objects and arrays; a bare scalar is depth 0
};

inline constexpr const char *kNotValidJsonText = "The given data was not valid JSON.";

// Parses bytes as JSON; not JSON is DataCorrupted kNotValidJsonText, and input
// beyond `limits` is DataCorrupted saying which limit it broke.
Json parseJson(QByteArrayView bytes, const JsonLimits &limits = {});

template<typename T>
T decodeJson(QByteArrayView bytes, const JsonLimits &limits = {})
{
    return Coding<T>::decode(parseJson(bytes, limits));
}

template<typename T>
T decodeJson(QByteArrayView bytes, DateCoding dates, const JsonLimits &limits = {})
{
    DateCodingScope scope(dates);
    return decodeJson<T>(bytes, limits);
}

// Written forms for files people and other programs read.
struct JsonWriteOptions
{
    bool pretty = false;        // two-space indent, one member per line, "key" : value
    bool sortedKeys = false;    // object keys in byte order instead of as written
    bool escapeSlashes = false; // "/" written as "\/"
};

// The document as UTF-8 text. Doubles with no fraction are written without one
// ("60", not "60.0"), other doubles in their shortest exact form.
QByteArray writeJson(const Json &json, const JsonWriteOptions &options = {});

// For stored JSON that yields "absent, without error" when it does not decode.
template<typename T>
std::optional<T> tryDecodeJson(QByteArrayView bytes, const JsonLimits &limits = {}) noexcept
{
    try {
        return decodeJson<T>(bytes, limits);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace Corvane

// nlohmann conversions, so `Json j = qstring;` and `j.get<QUuid>()` work with
// the same rules as above.
namespace nlohmann {
template<>
struct adl_serializer<QString>
{
    template<typename BasicJson>
    static void to_json(BasicJson &json, const QString &value)
    {
        json = value.toStdString();
    }
    template<typename BasicJson>
    static void from_json(const BasicJson &json, QString &value)
    {
        if (!json.is_string())
            throw Corvane::DecodingError(Corvane::DecodingError::Reason::TypeMismatch,
                                         std::string("Expected to decode String but found ") + json.type_name()
                                             + " instead.");
        value = QString::fromStdString(json.template get<std::string>());
    }
};

template<>
struct adl_serializer<QUuid>
{
    template<typename BasicJson>
    static void to_json(BasicJson &json, const QUuid &value)
    {
        json = Corvane::uuidText(value).toStdString();
    }
    template<typename BasicJson>
    static void from_json(const BasicJson &json, QUuid &value)
    {
        value = Corvane::Coding<QUuid>::decode(Corvane::Json(json));
    }
};

template<Corvane::PayloadCase... Cases>
struct adl_serializer<std::variant<Cases...>>
{
    static void to_json(Corvane::Json &json, const std::variant<Cases...> &value)
    {
        json = Corvane::Coding<std::variant<Cases...>>::encode(value);
    }
    static void from_json(const Corvane::Json &json, std::variant<Cases...> &value)
    {
        value = Corvane::Coding<std::variant<Cases...>>::decode(json);
    }
};
} // namespace nlohmann

// ---- declaration macros ----------------------------------------------------------------

#define CORVANE_CODING_ENCODE_FIELD(object_value, field) \
    ::Corvane::encodeField(CORVANE_PP_FIRST object_value, #field, CORVANE_PP_SECOND object_value.field);
#define CORVANE_CODING_DECODE_FIELD(object_value, field) \
    ::Corvane::decodeField(CORVANE_PP_FIRST object_value, #field, CORVANE_PP_SECOND object_value.field);

// to_json / from_json for a plain value record, keys = field names in the order given.
#define CORVANE_VALUE_RECORD(Type, ...)                                              \
    [[maybe_unused]] inline void to_json(::Corvane::Json &json, const Type &value)   \
    {                                                                                \
        json = ::Corvane::Json::object();                                            \
        CORVANE_PP_FOR_EACH(CORVANE_CODING_ENCODE_FIELD, (json, value), __VA_ARGS__) \
    }                                                                                \
    [[maybe_unused]] inline void from_json(const ::Corvane::Json &json, Type &value) \
    {                                                                                \
        ::Corvane::detail::requireObject(json, #Type);                               \
        CORVANE_PP_FOR_EACH(CORVANE_CODING_DECODE_FIELD, (json, value), __VA_ARGS__) \
    }

// One case of an enumeration with payloads; labelled payload values are the fields.
#define CORVANE_PAYLOAD_CASE(Type, caseName, ...)                                                   \
    [[maybe_unused]] constexpr std::string_view corvanePayloadCaseName(const Type *)                \
    {                                                                                               \
        return caseName;                                                                            \
    }                                                                                               \
    [[maybe_unused]] inline void corvanePayloadEncode([[maybe_unused]] ::Corvane::Json &json,       \
                                                      [[maybe_unused]] const Type &value)           \
    {                                                                                               \
        CORVANE_PP_FOR_EACH(CORVANE_CODING_ENCODE_FIELD, (json, value), __VA_ARGS__)                \
    }                                                                                               \
    [[maybe_unused]] inline void corvanePayloadDecode([[maybe_unused]] const ::Corvane::Json &json, \
                                                      [[maybe_unused]] Type &value)                 \
    {                                                                                               \
        CORVANE_PP_FOR_EACH(CORVANE_CODING_DECODE_FIELD, (json, value), __VA_ARGS__)                \
    }

// A case with one unlabelled payload value, kept under "_0".
#define CORVANE_PAYLOAD_CASE_UNLABELLED(Type, caseName, field)                                  \
    [[maybe_unused]] constexpr std::string_view corvanePayloadCaseName(const Type *)            \
    {                                                                                           \
        return caseName;                                                                        \
    }                                                                                           \
    [[maybe_unused]] inline void corvanePayloadEncode(::Corvane::Json &json, const Type &value) \
    {                                                                                           \
        ::Corvane::encodeField(json, "_0", value.field);                                        \
    }                                                                                           \
    [[maybe_unused]] inline void corvanePayloadDecode(const ::Corvane::Json &json, Type &value) \
    {                                                                                           \
        ::Corvane::decodeField(json, "_0", value.field);                                        \
    }
