#pragma once

// The DeepL character allowance of the current billing period, as the
// service reported it, with the time it was read.
//
// It comes from the service's usage endpoint (GET /v2/usage:
// {"character_count": n, "character_limit": m}) or, as a fallback, from the
// usage headers of a translate answer (X-DeepL-Usage-Character-Count,
// -Limit, X-DeepL-Subscription-Type). Numbers are strict decimal signed
// 64-bit integers (an optional sign, digits only); a count without a limit is
// never recorded. The plan is the subscription header lower-cased when it
// names one, else "free" for the free-plan host and "pro" otherwise.
//
// Stored form: {"used", "limit", "subscription_type", "last_updated"
// (seconds since 2001-01-01 UTC)}.

#include "Platform/RawEnum.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

namespace Corvane {

enum class DeepLSubscriptionType { free, pro, proAdvanced, business };

CORVANE_RAW_ENUM(DeepLSubscriptionType, (free, "free"), (pro, "pro"), (proAdvanced, "pro_advanced"),
                 (business, "business"))

struct DeepLUsage
{
    using SubscriptionType = DeepLSubscriptionType;

    qint64 used = 0;
    qint64 limit = 0;
    SubscriptionType subscriptionType = SubscriptionType::free;
    QDateTime lastUpdated;

    bool operator==(const DeepLUsage &) const = default;

    // limit − used, or 0 when that is negative.
    qint64 remaining() const;

    QByteArray storedJson() const;
    static std::optional<DeepLUsage> fromStoredJson(QByteArrayView json);

    // Header values as received (absent = empty).
    static std::optional<DeepLUsage> fromHeaders(QByteArrayView count, QByteArrayView limit,
                                                 QByteArrayView subscription, bool freeHost, const QDateTime &now);
    // The usage endpoint's answer body; nothing when it is not that shape.
    static std::optional<DeepLUsage> fromUsageResponse(QByteArrayView body, QByteArrayView subscription, bool freeHost,
                                                       const QDateTime &now);

    static std::optional<qint64> parseCount(QByteArrayView text);
    static SubscriptionType subscriptionFrom(QByteArrayView header, bool freeHost);
};

} // namespace Corvane
