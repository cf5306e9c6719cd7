#include "Platform/ValueCoding.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

thread_local DateCoding threadDateCoding = DateCoding::ReferenceSeconds;

QDateTime fromSeconds(double seconds, qint64 epochOffset)
{
    const double msecs = std::round((seconds + double(epochOffset)) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

double toSeconds(const QDateTime &date, qint64 epochOffset)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(epochOffset);
}

} // namespace

DateCoding currentDateCoding() noexcept
{
    return threadDateCoding;
}

DateCodingScope::DateCodingScope(DateCoding coding) noexcept
    : m_previous(threadDateCoding)
{
    threadDateCoding = coding;
}

DateCodingScope::~DateCodingScope()
{
    threadDateCoding = m_previous;
}

Json encodeDate(const QDateTime &date, DateCoding coding)
{
    switch (coding) {
    case DateCoding::ReferenceSeconds:
        return toSeconds(date, kReferenceDateUnixSeconds);
    case DateCoding::Iso8601:
    case DateCoding::Iso8601Lenient:
        return iso8601(date).toStdString();
    }
    return nullptr;
}

QDateTime decodeDate(const Json &json, DateCoding coding)
{
    switch (coding) {
    case DateCoding::ReferenceSeconds: {
        if (!json.is_number())
            detail::throwTypeMismatch("Date (a number of seconds)", json);
        const double seconds = json.get<double>();
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
            throw DecodingError(DecodingError::Reason::DataCorrupted, "Date is out of range.");
        return fromSeconds(seconds, kReferenceDateUnixSeconds);
    }
    case DateCoding::Iso8601:
    case DateCoding::Iso8601Lenient: {
        const QString text = Coding<QString>::decode(json);
        const auto date = parseIso8601(
            text, coding == DateCoding::Iso8601Lenient ? FractionalSeconds::Accepted : FractionalSeconds::Rejected);
        if (!date)
            throw DecodingError(DecodingError::Reason::DataCorrupted,
                                "Expected date string to be ISO8601-formatted, found \"" + text.toStdString() + "\".");
        return *date;
    }
    }
    throw DecodingError(DecodingError::Reason::DataCorrupted, "Unknown date form.");
}

void encodeDateField(Json &object, std::string_view key, const QDateTime &value, DateCoding coding)
{
    object[std::string(key)] = encodeDate(value, coding);
}

void encodeDateField(Json &object, std::string_view key, const std::optional<QDateTime> &value, DateCoding coding)
{
    if (value)
        encodeDateField(object, key, *value, coding);
}

void decodeDateField(const Json &object, std::string_view key, QDateTime &out, DateCoding coding)
{
    detail::requireObject(object, "a value record");
    const auto it = object.find(key);
    if (it == object.end())
        throw DecodingError(DecodingError::Reason::KeyNotFound,
                            "No value associated with key \"" + std::string(key) + "\".");
    try {
        out = decodeDate(*it, coding);
    } catch (const DecodingError &error) {
        throw error.nestedIn(std::string(key));
    }
}

void decodeDateField(const Json &object, std::string_view key, std::optional<QDateTime> &out, DateCoding coding)
{
    detail::requireObject(object, "a value record");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out = std::nullopt;
        return;
    }
    try {
        out = decodeDate(*it, coding);
    } catch (const DecodingError &error) {
        throw error.nestedIn(std::string(key));
    }
}

Json parseJson(QByteArrayView bytes, const JsonLimits &limits)
{
    if (bytes.size() > limits.maxBytes)
        throw DecodingError(DecodingError::Reason::DataCorrupted,
                            "The given data is too large to read (" + std::to_string(bytes.size()) + " bytes; at most "
                                + std::to_string(limits.maxBytes) + ").");
    // The callback sees each object and array as it opens, before anything
    // below it is built; `depth` counts the containers around it.
    const auto boundDepth = [&limits](int depth, Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            && depth >= limits.maxDepth)
            throw DecodingError(DecodingError::Reason::DataCorrupted,
                                "The given data is nested too deeply to read (more than "
                                    + std::to_string(limits.maxDepth) + " levels).");
        return true;
    };
    Json json = Json::parse(bytes.begin(), bytes.end(), boundDepth, /*allow_exceptions=*/false);
    if (json.is_discarded())
        throw DecodingError(DecodingError::Reason::DataCorrupted, kNotValidJsonText);
    return json;
}

namespace {

void writeString(std::string &out, const std::string &text, bool escapeSlashes)
{
    // nlohmann's escaping (UTF-8 kept, control characters as \uXXXX), plus slashes.
    const std::string quoted = Json(text).dump();
    if (!escapeSlashes) {
        out += quoted;
        return;
    }
    for (const char c : quoted) {
        if (c == '/')
            out += "\\/";
        else
            out += c;
    }
}

void writeValue(std::string &out, const Json &json, const JsonWriteOptions &options, int depth)
{
    const auto newline = [&](int level) {
        if (options.pretty) {
            out += '\n';
            out.append(std::size_t(level) * 2, ' ');
        }
    };
    switch (json.type()) {
    case Json::value_t::object: {
        if (json.empty()) {
            out += "{}";
            return;
        }
        std::vector<const std::string *> keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys.push_back(&it.key());
        if (options.sortedKeys)
            std::sort(keys.begin(), keys.end(), [](const auto *a, const auto *b) { return *a < *b; });
        out += '{';
        bool first = true;
        for (const std::string *key : keys) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            writeString(out, *key, options.escapeSlashes);
            out += options.pretty ? " : " : ":";
            writeValue(out, json.at(*key), options, depth + 1);
        }
        newline(depth);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        if (json.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto &element : json) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            writeValue(out, element, options, depth + 1);
        }
        newline(depth);
        out += ']';
        return;
    }
    case Json::value_t::string:
        writeString(out, json.get_ref<const std::string &>(), options.escapeSlashes);
        return;
    case Json::value_t::number_float: {
        const double value = json.get<double>();
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
            out += std::to_string(static_cast<long long>(value));
            return;
        }
        out += json.dump();
        return;
    }
    default:
        out += json.dump();
        return;
    }
}

} // namespace

QByteArray writeJson(const Json &json, const JsonWriteOptions &options)
{
    std::string out;
    writeValue(out, json, options, 0);
    return QByteArray::fromStdString(out);
}

} // namespace Corvane
