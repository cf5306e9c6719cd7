/*
 * Checks how DeepL usage is read from response headers, from the usage endpoint's JSON and from
 * its stored form, and how the plan and the remaining characters are worked out.
 */
#include "Translation/DeepLUsage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

namespace {
// A fixed time in whole seconds, passed in by the tests, so results can be compared exactly.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
}

TEST(DeepLUsageTest, HeaderNumbersAreStrictSignedIntegers)
{
    // One optional sign and digits are accepted; blanks, separators and a lone sign are not.
    // 9223372036854775808 is one above the largest qint64 and is refused rather than wrapped. One
    // bad header is enough to give no usage at all.
    const struct
    {
        const char *count;
        const char *limit;
        std::optional<std::pair<qint64, qint64>> usage;
    } cases[] = {
        {"+1200", "500000", std::pair<qint64, qint64>{1200, 500000}},
        {"-3", "0", std::pair<qint64, qint64>{-3, 0}},
        {"9223372036854775807", "-9223372036854775808",
         std::pair<qint64, qint64>{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}},
        {"9223372036854775808", "1", std::nullopt},
        {"1,200", "500000", std::nullopt},
        {" 12", "500000", std::nullopt},
        {"+", "500000", std::nullopt},
        {"12", "", std::nullopt},
        {"", "500000", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto usage = DeepLUsage::fromHeaders(c.count, c.limit, {}, false, kNow);
        // Fatal, because the lines below read the expected pair whenever a usage came back.
        ASSERT_EQ(usage.has_value(), c.usage.has_value()) << c.count << " / " << c.limit;
        if (usage) {
            EXPECT_EQ(usage->used, c.usage->first);
            EXPECT_EQ(usage->limit, c.usage->second);
            EXPECT_EQ(usage->lastUpdated, kNow);
        }
    }
}

TEST(DeepLUsageTest, PlanFromHeaderElseFromHost)
{
    using Type = DeepLUsage::SubscriptionType;
    // A known plan name wins over the host, whatever its letter case: PRO on the free host is
    // still pro. An unknown name such as ultimate is ignored and the host decides.
    const struct
    {
        const char *header;
        bool freeHost;
        Type type;
    } cases[] = {
        {"PRO", true, Type::pro},
        {"Pro_Advanced", false, Type::proAdvanced},
        {"business", true, Type::business},
        {"ultimate", true, Type::free},
        {"ultimate", false, Type::pro},
        {"", true, Type::free},
        {"", false, Type::pro},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeepLUsage::subscriptionFrom(c.header, c.freeHost), c.type) << c.header << c.freeHost;
}

TEST(DeepLUsageTest, RemainingNeverGoesBelowZeroOrOverflows)
{
    const auto usage = [](qint64 used, qint64 limit) {
        return DeepLUsage{used, limit, DeepLUsage::SubscriptionType::free, kNow};
    };
    EXPECT_EQ(usage(499000, 500000).remaining(), 1000);
    // 500000 minus 600000 would be -100000, which is raised to 0.
    EXPECT_EQ(usage(600000, 500000).remaining(), 0);
    // Subtracting -10 from the largest qint64 would overflow, so the result stops at that maximum.
    EXPECT_EQ(usage(-10, std::numeric_limits<qint64>::max()).remaining(), std::numeric_limits<qint64>::max());
}

TEST(DeepLUsageTest, UsageEndpointBodyAndStoredForm)
{
    const auto usage = DeepLUsage::fromUsageResponse(R"({"character_count":180118,"character_limit":1250000})", {},
                                                     true, kNow);
    ASSERT_TRUE(usage);
    EXPECT_EQ(*usage, (DeepLUsage{180118, 1250000, DeepLUsage::SubscriptionType::free, kNow}));
    // Both numbers must be present and be JSON numbers; a count given as the string "1" is
    // refused.
    for (const char *garbage :
         {"", "[]", "not json", R"({"character_count":"1","character_limit":2})", R"({"character_count":1})"})
        EXPECT_FALSE(DeepLUsage::fromUsageResponse(garbage, {}, true, kNow)) << garbage;

    // The time is stored as 1765000000 - 978307200 = 786692800. Since kNow has no fraction of a
    // second, reading it back gives an equal value.
    const QByteArray stored = usage->storedJson();
    // Seconds since 2001-01-01 UTC.
    EXPECT_EQ(stored,
              QByteArray(R"({"used":180118,"limit":1250000,"subscription_type":"free","last_updated":)")
                  + QByteArray::number(1765000000 - 978307200) + "}");
    EXPECT_EQ(DeepLUsage::fromStoredJson(stored), usage);
    EXPECT_FALSE(DeepLUsage::fromStoredJson("{}"));
}
