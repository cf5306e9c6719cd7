#include "Platform/ValueCoding.h"

#include <QTimeZone>

#include <cmath>

namespace Corvane {

namespace {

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

Json encodeDate(const QDateTime &date, DateCoding coding)
{
    switch (coding) {
    case DateCoding::ReferenceSeconds:
        return toSeconds(date, kReferenceDateUnixSeconds);
    case DateCoding::UnixSeconds:
        return toSeconds(date, 0);
    case DateCoding::Iso8601:
    case DateCoding::Iso8601Lenient:
        return iso8601(date).toStdString();
    }
    return nullptr;
}

QDateTime decodeDate(const Json &json, DateCoding coding)
{
    switch (coding) {
    case DateCoding::ReferenceSeconds:
    case DateCoding::UnixSeconds: {
        if (!json.is_number())
            detail::throwTypeMismatch("Date (a number of seconds)", json);
        const double seconds = json.get<double>();
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
            throw DecodingError(DecodingError::Reason::DataCorrupted, "Date is out of range.");
        return fromSeconds(seconds, coding == DateCoding::ReferenceSeconds ? kReferenceDateUnixSeconds : 0);
    }
    case DateCoding::Iso8601:
    case DateCoding::Iso8601Lenient: {
        const QString text = Coding<QString>::decode(json);
        const auto date = parseIso8601(text, coding == DateCoding::Iso8601Lenient ? FractionalSeconds::Accepted
                                                                                  : FractionalSeconds::Rejected);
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

Json parseJson(QByteArrayView bytes)
{
    Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        throw DecodingError(DecodingError::Reason::DataCorrupted, "The given data was not valid JSON.");
    return json;
}

} // namespace Corvane
