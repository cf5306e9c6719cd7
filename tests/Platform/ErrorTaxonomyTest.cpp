/*
 * Pins the error vocabulary that other code and stored text can depend on: the order and number of
 * the enum cases, their raw strings, and the kind each Qt network error maps to. The enum tests
 * walk allCases and turn each case into its raw value and back through enumFromRaw, so a new case
 * is covered as soon as it is listed. The last test throws a ComponentError and reads it through
 * its CorvaneError base. The tests share no state and need no order.
 */
#include "Platform/ComponentError.h"
#include "Platform/NetworkErrorKind.h"

#include <gtest/gtest.h>

#include <set>

using namespace Corvane;

TEST(ErrorTaxonomy, CaseListsInDeclarationOrder)
{
    const auto domains = allCases<ErrorDomain>();
    // Adding or removing a domain fails here on purpose, and the two index checks below also
    // notice a reordering around places 5 and 6.
    ASSERT_EQ(domains.size(), 8u);
    EXPECT_EQ(rawValue(domains[5]), QStringLiteral("export"));
    EXPECT_EQ(rawValue(domains[6]), QStringLiteral("update"));

    const auto kinds = allCases<ErrorKind>();
    ASSERT_EQ(kinds.size(), 27u);
    EXPECT_EQ(kinds.front(), ErrorKind::networkTimeout);
    // A case in the middle is pinned as well as both ends, so swapping an early case for a later
    // one is noticed even when the count stays 27.
    EXPECT_EQ(kinds[17], ErrorKind::updateAppcastFetchFailed);
    EXPECT_EQ(kinds.back(), ErrorKind::integrationUnexpectedResponse);
    EXPECT_EQ(rawValue(ErrorKind::transcriptionEngineOOM), QStringLiteral("transcription_engine_oom"));
}

TEST(ErrorTaxonomy, EveryRawValueIsUniqueAndReadsBack)
{
    std::set<std::string> seen;
    for (const auto kind : allCases<ErrorKind>()) {
        // insert() gives false in second when the string is already in the set, so two kinds
        // sharing a raw value fail at the later one.
        EXPECT_TRUE(seen.insert(rawValueUtf8(kind)).second);
        EXPECT_EQ(enumFromRaw<ErrorKind>(rawValue(kind)), kind);
        // The kind's raw value starts with one of the domain names.
        const std::string raw = rawValueUtf8(kind);
        bool hasDomain = false;
        // rfind with position 0 can match only at the start. "network_timeout" passes through
        // "network" + "_"; the underscore keeps a domain from matching just the beginning of a
        // longer word.
        for (const auto domain : allCases<ErrorDomain>())
            hasDomain |= raw.rfind(rawValueUtf8(domain) + "_", 0) == 0;
        EXPECT_TRUE(hasDomain) << raw;
    }
    for (const auto domain : allCases<ErrorDomain>())
        EXPECT_EQ(enumFromRaw<ErrorDomain>(rawValue(domain)), domain);
}

TEST(ErrorTaxonomy, RawValueParsingIsExact)
{
    EXPECT_EQ(enumFromRaw<ErrorKind>("network_timeout"), ErrorKind::networkTimeout);
    // Parsing neither folds case nor trims: the C++ spelling, capitals, a trailing space and the
    // empty string all give no value.
    for (const char *text : {"networkTimeout", "NETWORK_TIMEOUT", "network_timeout ", ""})
        EXPECT_FALSE(enumFromRaw<ErrorKind>(text)) << text;
    EXPECT_FALSE(enumFromRaw<ErrorDomain>(""));
    EXPECT_FALSE(enumFromRaw<ErrorDomain>("Network"));
}

TEST(ErrorTaxonomy, NetworkFailureClassification)
{
    // An empty optional means the transport error has no kind of its own. That holds for HTTP
    // results such as ContentNotFoundError and InternalServerError too, so a caller has to handle
    // the empty result.
    const std::pair<QNetworkReply::NetworkError, std::optional<ErrorKind>> table[] = {
        {QNetworkReply::TimeoutError, ErrorKind::networkTimeout},
        {QNetworkReply::ProxyTimeoutError, ErrorKind::networkTimeout},
        {QNetworkReply::NetworkSessionFailedError, ErrorKind::networkNoConnection},
        {QNetworkReply::TemporaryNetworkFailureError, ErrorKind::networkNoConnection},
        {QNetworkReply::RemoteHostClosedError, ErrorKind::networkNoConnection},
        {QNetworkReply::ConnectionRefusedError, ErrorKind::networkServerError},
        {QNetworkReply::HostNotFoundError, ErrorKind::networkServerError},
        {QNetworkReply::AuthenticationRequiredError, ErrorKind::networkUnauthorized},
        {QNetworkReply::OperationCanceledError, ErrorKind::downloadCancelled},
        {QNetworkReply::NoError, std::nullopt},
        {QNetworkReply::SslHandshakeFailedError, std::nullopt},
        {QNetworkReply::ProtocolUnknownError, std::nullopt},
        {QNetworkReply::ContentNotFoundError, std::nullopt},
        {QNetworkReply::InternalServerError, std::nullopt},
        {QNetworkReply::UnknownNetworkError, std::nullopt},
    };
    for (const auto &[error, kind] : table)
        EXPECT_EQ(errorKind(error), kind) << int(error);
    // The range takes in numbers without an enumerator, so errorKind has to accept unknown codes.
    // None of them may come out as networkClientError.
    for (int code = 0; code < 500; ++code)
        EXPECT_NE(errorKind(QNetworkReply::NetworkError(code)), ErrorKind::networkClientError);
}

TEST(ComponentErrorTest, CarriesCodeDomainKindAndMessage)
{
    enum class RecorderCode { alreadyRunning };
    try {
        throw ComponentError<RecorderCode>(RecorderCode::alreadyRunning, QStringLiteral("already running"),
                                           ErrorDomain::audio, ErrorKind::audioCaptureFailed);
    } catch (const CorvaneError &error) {
        EXPECT_EQ(error.domain(), ErrorDomain::audio);
        EXPECT_EQ(error.kind(), ErrorKind::audioCaptureFailed);
        EXPECT_STREQ(error.what(), "already running");
        // The pointer cast gives null on a wrong type, and ASSERT then leaves the test before the
        // reference cast below could throw std::bad_cast.
        ASSERT_NE(dynamic_cast<const ComponentError<RecorderCode> *>(&error), nullptr);
        EXPECT_EQ(dynamic_cast<const ComponentError<RecorderCode> &>(error).code(), RecorderCode::alreadyRunning);
    }
}
