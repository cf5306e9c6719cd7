/*
 * Turns the service's usage numbers into DeepLUsage records and converts them to and from the
 * stored JSON. The header reader and the endpoint-body reader both choose the plan through
 * subscriptionFrom(), and both give nothing rather than a record with one number missing. Input
 * that does not parse becomes an empty optional, so callers test the result instead of catching
 * decoding errors.
 */
#include "Translation/DeepLUsage.h"

#include "Platform/ValueCoding.h"

#include <limits>

namespace Corvane {

qint64 DeepLUsage::remaining() const
{
    // Reported numbers may be anything a 64-bit integer holds.
    if (used > limit)
        return 0;
    // A negative count makes the difference larger than the limit, so it could pass the 64-bit
    // range. The test adds to the maximum instead of subtracting, which cannot overflow: with used
    // = -1 and limit = max, max - 1 is below the limit and the result stays at max.
    if (used < 0 && limit > std::numeric_limits<qint64>::max() + used)
        return std::numeric_limits<qint64>::max();
    return limit - used;
}

QByteArray DeepLUsage::storedJson() const
{
    Json json = Json::object();
    json["used"] = used;
    json["limit"] = limit;
    json["subscription_type"] = rawValueUtf8(subscriptionType);
    json["last_updated"] = encodeDate(lastUpdated, DateCoding::ReferenceSeconds);
    return writeJson(json);
}

std::optional<DeepLUsage> DeepLUsage::fromStoredJson(QByteArrayView bytes)
{
    try {
        const Json json = parseJson(bytes);
        DeepLUsage usage;
        usage.used = decodeField<qint64>(json, "used");
        usage.limit = decodeField<qint64>(json, "limit");
        usage.subscriptionType = decodeField<SubscriptionType>(json, "subscription_type");
        // The date coding must match the one in storedJson(), or a stored time would be read back
        // as a different moment.
        decodeDateField(json, "last_updated", usage.lastUpdated, DateCoding::ReferenceSeconds);
        return usage;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

std::optional<qint64> DeepLUsage::parseCount(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    // A lone sign has no digits and is refused.
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the sign so that the most negative value fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (negative) {
            // Checked before multiplying, since signed overflow is undefined. At
            // -922337203685477580 a further 8 still fits and gives exactly the minimum, while a 9
            // is refused.
            if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
                return std::nullopt;
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

DeepLUsage::SubscriptionType DeepLUsage::subscriptionFrom(QByteArrayView header, bool freeHost)
{
    if (!header.isEmpty()) {
        // A header such as "PRO_ADVANCED" matches after lower-casing; an unknown name falls
        // through to the host rule below.
        if (const auto type = enumFromRaw<SubscriptionType>(QString::fromUtf8(header).toLower()))
            return *type;
    }
    return freeHost ? SubscriptionType::free : SubscriptionType::pro;
}

std::optional<DeepLUsage> DeepLUsage::fromHeaders(QByteArrayView count, QByteArrayView limit,
                                                  QByteArrayView subscription, bool freeHost, const QDateTime &now)
{
    const auto used = parseCount(count);
    if (!used)
        return std::nullopt;
    const auto allowed = parseCount(limit);
    if (!allowed)
        return std::nullopt;
    return DeepLUsage{*used, *allowed, subscriptionFrom(subscription, freeHost), now};
}

std::optional<DeepLUsage> DeepLUsage::fromUsageResponse(QByteArrayView body, QByteArrayView subscription, bool freeHost,
                                                        const QDateTime &now)
{
    try {
        const Json json = parseJson(body, JsonLimits{64 * 1024, 8});
        if (!json.is_object())
            return std::nullopt;
        const auto count = json.find("character_count");
        const auto limit = json.find("character_limit");
        // Only JSON integers count: 12.0 and "12" are both refused.
        if (count == json.end() || limit == json.end() || !count->is_number_integer() || !limit->is_number_integer())
            return std::nullopt;
        return DeepLUsage{count->get<qint64>(), limit->get<qint64>(), subscriptionFrom(subscription, freeHost), now};
    } catch (const DecodingError &) {
        return std::nullopt;
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

} // namespace Corvane
