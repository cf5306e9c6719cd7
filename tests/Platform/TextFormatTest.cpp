/*
 * Checks the conversions between values and the text shown or stored for them, mostly through
 * tables of inputs and exact expected strings. UUIDs and ISO dates are tested in both directions,
 * with malformed text that the parsers must refuse; byte counts, durations and money are only
 * formatted. Two tests touch state shared by the whole process: the byte counts need translations
 * installed on the application object, and the money test switches the default locale row by row
 * and puts it back at the end.
 */
#include "Platform/TextFormat.h"

#include "Platform/Localization/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;

TEST(TextFormat, UuidText)
{
    // `QUuid::fromString` accepts the braces; `parseUuid` is stricter and refuses the same braced
    // text below.
    const auto uuid = QUuid::fromString(QStringLiteral("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"));
    EXPECT_EQ(uuidText(uuid), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(uuidText(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    // Holds all sixteen hex digits, rising and then falling, so a swapped byte or a letter left in
    // lower case would show.
    const auto every = QUuid::fromString(QStringLiteral("01234567-89ab-cdef-fedc-ba9876543210"));
    EXPECT_EQ(uuidText(every), QStringLiteral("01234567-89AB-CDEF-FEDC-BA9876543210"));
    EXPECT_EQ(parseUuid(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), uuid);
    EXPECT_EQ(parseUuid(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), uuid);
    // Only the bare 8-4-4-4-12 form passes. One of these has the right length and characters but a
    // hyphen one place late, so checking the length alone would not be enough.
    for (const char16_t *bad : {u"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}", u"e621e1f8c36c495a93fc0c247a3e6e5f",
                                u" e621e1f8-c36c-495a-93fc-0c247a3e6e5f", u"g621e1f8-c36c-495a-93fc-0c247a3e6e5f", u"",
                                u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\n", u"e621e1f8-c36c-495a-93fc0-c247a3e6e5f",
                                u"e621e1f8-c36c-495a-93fc-0c247a3e6e5"})
        EXPECT_FALSE(parseUuid(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(TextFormat, Iso8601)
{
    // The 750 ms are dropped, not rounded up to 09:05:01.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1741079100'750, Qt::UTC); // 2025-03-04T09:05:00.750Z
    EXPECT_EQ(iso8601(moment), QStringLiteral("2025-03-04T09:05:00Z"));
    // The same instant reads 10:05 at this offset, so the text must be converted back to UTC
    // before it gets its Z.
    EXPECT_EQ(iso8601(moment.toOffsetFromUtc(3600)), QStringLiteral("2025-03-04T09:05:00Z"));

    struct Case
    {
        const char16_t *text;
        FractionalSeconds fraction;
        // Empty means the text must be refused.
        std::optional<qint64> msecs;
    };
    // A time without Z or an offset is refused instead of being taken as local or UTC. The ".5"
    // appears twice because only the `fraction` argument decides whether it passes; accepted, it
    // adds 500 ms.
    const Case cases[] = {
        {u"2025-03-04T09:05:00Z", FractionalSeconds::Rejected, 1741079100'000},
        {u"2025-03-04T10:05:00+01:00", FractionalSeconds::Rejected, 1741079100'000},
        {u"2025-03-04T09:05:00.5Z", FractionalSeconds::Rejected, std::nullopt},
        {u"2025-03-04T09:05:00.5Z", FractionalSeconds::Accepted, 1741079100'500},
        {u"2025-03-04T09:05:00", FractionalSeconds::Rejected, std::nullopt},
        {u"2025-13-04T09:05:00Z", FractionalSeconds::Rejected, std::nullopt},
        {u"2025-03-04 09:05:00Z", FractionalSeconds::Rejected, std::nullopt},
        {u"2025-03-04T25:05:00Z", FractionalSeconds::Rejected, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto parsed = parseIso8601(c.text, c.fraction);
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Ends the test on a mismatch, so `*c.msecs` below is read only when it holds a value.
        ASSERT_EQ(parsed.has_value(), c.msecs.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->toMSecsSinceEpoch(), *c.msecs);
        }
    }
    EXPECT_EQ(parseIsoDate(u"2024-02-29"), QDate(2024, 2, 29));
    EXPECT_FALSE(parseIsoDate(u"2023-02-29"));
}

// The byte counts' words come from the text table, as on screen.
TEST(TextFormat, ByteCounts)
{
    // Static, so repeating the test in one process does not install the translations again.
    static const bool installed = installTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(installed);
    // Units step by 1000, and rounding comes before the choice of unit: 999'499 gives 999 KB,
    // while 999'500 would round to 1000 KB and so becomes 1 MB. Zero has wording of its own.
    const std::pair<qint64, const char *> table[] = {
        {0, "Zero KB"},        {1, "1 byte"},       {999, "999 bytes"},         {1000, "1 KB"},
        {1499, "1 KB"},        {1500, "2 KB"},      {999'499, "999 KB"},        {999'500, "1 MB"},
        {1'200'000, "1.2 MB"}, {1'000'000, "1 MB"}, {3'410'000'000, "3.41 GB"}, {1'500'000'000'000, "1.5 TB"},
        {-2000, "-2 KB"},
    };
    for (const auto &[bytes, text] : table)
        EXPECT_EQ(byteCountText(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(TextFormat, Durations)
{
    // Part seconds are cut off, so 59.999 stays 0:59. 3723 is 3600 + 2 × 60 + 3, hence 1:02:03.
    // Hours run on past a day, and negative or non-finite values show as zero.
    const std::pair<double, const char *> table[] = {
        {0, "0:00"},
        {59.999, "0:59"},
        {125, "2:05"},
        {3599, "59:59"},
        {3723, "1:02:03"},
        {360000, "100:00:00"},
        {-1, "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
    };
    for (const auto &[seconds, text] : table)
        EXPECT_EQ(durationText(seconds), QString::fromLatin1(text)) << seconds;
}

// Every cost the app writes: the chat's estimate (0 to 4 digits), the memo's
// picker (3 under a cent, else 2), the thresholds (2). The dollar sign leads
// in every locale; the digits are the locale's.
TEST(TextFormat, Money)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 0.00004 rounds to 0.0000 at four digits, then loses its zeros because `minDigits` is 0.
    // 0.125 is exact in binary, a true tie, and gives 0.12. A minus goes before the dollar sign,
    // and EUR is written as its code.
    const struct
    {
        double amount;
        const char *currency;
        int minDigits;
        int maxDigits;
        QLocale locale;
        const char *text;
    } table[] = {
        {0.0003, "USD", 0, 4, english, "$0.0003"},
        {1.5, "USD", 0, 4, english, "$1.5"},        // trailing zeros dropped
        {2, "USD", 0, 4, english, "$2"},
        {0.00004, "USD", 0, 4, english, "$0"},
        {0.003, "USD", 3, 3, english, "$0.003"},
        {0.125, "USD", 2, 2, english, "$0.12"},
        {0.5, "USD", 2, 2, english, "$0.50"},
        {1234.5, "USD", 2, 2, english, "$1,234.50"},
        {1234.5, "USD", 2, 2, german, "$1.234,50"},
        {0.0003, "USD", 0, 4, german, "$0,0003"},
        {0.5, "EUR", 2, 2, english, "EUR 0.50"},
        {-0.5, "USD", 2, 2, english, "-$0.50"},
        {std::numeric_limits<double>::quiet_NaN(), "USD", 2, 2, english, "$0.00"},
        {std::numeric_limits<double>::infinity(), "USD", 2, 2, english, "$0.00"},
    };
    // A default-constructed QLocale is the current default, so it has to be taken before the loop
    // changes that.
    const QLocale saved;
    for (const auto &row : table) {
        // `moneyText` is given no locale; the default is how each row's locale reaches it.
        QLocale::setDefault(row.locale);
        // Must stay an EXPECT: an ASSERT would return on failure, skip the restore below and leave
        // a row's locale to later tests.
        EXPECT_EQ(moneyText(row.amount, QString::fromLatin1(row.currency), row.minDigits, row.maxDigits),
                  QString::fromUtf8(row.text))
            << row.amount << " " << row.currency << " " << row.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}
