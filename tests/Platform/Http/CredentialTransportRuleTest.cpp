// The credential rule at the session: a request carrying a key goes over
// https to any host, or over plain http only to this machine. A refused
// request fails before any connection begins (no address off this machine is
// ever contacted: refused addresses are documentation ones, and the proxy
// hook proves no socket asked for them); an allowed one reaches a loopback
// server with its key.
#include "Platform/Http/CredentialTransportRule.h"
#include "Platform/Http/HttpSession.h"
#include "support/ConnectionAttempts.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

enum class Credential { none, bearerHeader, vendorHeader, futureHeader, queryKey, userInfo };

// A GET to `url` carrying the credential the way the given builder would.
HttpRequest requestTo(QUrl url, Credential credential)
{
    HttpRequest request;
    switch (credential) {
    case Credential::none:
        break;
    case Credential::bearerHeader:
        request.setHeader("Authorization", "Bearer sk-SECRET");
        break;
    case Credential::vendorHeader:
        request.setHeader("x-api-key", "sk-SECRET");
        break;
    case Credential::futureHeader:
        // A vendor not written yet: its name alone marks it.
        request.setHeader("X-Acme-Access-Token", "sk-SECRET");
        break;
    case Credential::queryKey: {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("key"), QStringLiteral("sk-SECRET"));
        url.setQuery(query);
        break;
    }
    case Credential::userInfo:
        url.setUserName(QStringLiteral("user"));
        url.setPassword(QStringLiteral("sk-SECRET"));
        break;
    }
    request.url = url;
    request.timeout = 5s;
    // Ordinary headers never count as a credential.
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "text/event-stream");
    return request;
}

struct AddressCase
{
    const char *name;
    const char *url;
    bool allowed; // for a request that carries a key
};

class CredentialAddresses : public testing::TestWithParam<AddressCase>
{
};

TEST_P(CredentialAddresses, TheRuleAllowsHttpsAnywhereAndPlainHttpOnlyToThisMachine)
{
    const AddressCase row = GetParam();
    const QUrl url(QString::fromLatin1(row.url));
    EXPECT_EQ(CredentialTransportRule::allows(url), row.allowed) << row.url;
    for (const Credential credential : {Credential::bearerHeader, Credential::vendorHeader,
                                        Credential::futureHeader, Credential::queryKey, Credential::userInfo}) {
        const HttpRequest request = requestTo(url, credential);
        EXPECT_TRUE(CredentialTransportRule::carriesCredential(request));
        if (row.allowed)
            EXPECT_NO_THROW(CredentialTransportRule::enforce(request)) << row.url;
        else
            EXPECT_THROW(CredentialTransportRule::enforce(request), CredentialTransportError) << row.url;
    }
    // Without a credential any address may be asked.
    EXPECT_FALSE(CredentialTransportRule::carriesCredential(requestTo(url, Credential::none)));
    EXPECT_NO_THROW(CredentialTransportRule::enforce(requestTo(url, Credential::none)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CredentialAddresses,
    testing::Values(AddressCase{"httpsRemote", "https://203.0.113.5/v1/chat/completions", true},
                    AddressCase{"httpsName", "https://api.example.com:8443/v1", true},
                    AddressCase{"httpLoopbackV4", "http://127.0.0.1:8080/v1", true},
                    AddressCase{"httpLoopbackV4Range", "http://127.45.6.7/v1", true},
                    AddressCase{"httpLoopbackV6", "http://[::1]:11434/api", true},
                    AddressCase{"httpLocalhost", "http://localhost:1234/v1", true},
                    AddressCase{"httpLocalhostUpper", "http://LOCALHOST:1234/v1", true},
                    AddressCase{"httpRemote", "http://203.0.113.5:8080/chat/completions", false},
                    AddressCase{"httpLocalhostSuffix", "http://localhost.example.com/v1", false},
                    AddressCase{"httpLocalhostPrefix", "http://mylocalhost/v1", false},
                    AddressCase{"httpAnyAddress", "http://0.0.0.0:8080/v1", false},
                    AddressCase{"httpPrivateLan", "http://192.168.1.10:8080/v1", false},
                    AddressCase{"httpV6Remote", "http://[2001:db8::1]/v1", false},
                    AddressCase{"otherScheme", "ftp://127.0.0.1/v1", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CredentialTransport, ARefusedRequestFailsBeforeAnyConnectionAndNamesTheRule)
{
    HttpSession session(HttpSession::Configuration{5s, 10s});
    ConnectionAttempts attempts;
    for (const char *address : {"http://203.0.113.5:8080/chat/completions", "http://localhost.example.com/v1",
                                "http://[2001:db8::1]/v1"}) {
        for (const Credential credential : {Credential::bearerHeader, Credential::vendorHeader,
                                            Credential::futureHeader, Credential::queryKey, Credential::userInfo}) {
            try {
                runTask(session.send(requestTo(QUrl(QString::fromLatin1(address)), credential)), 5s);
                ADD_FAILURE() << "a key went to " << address;
            } catch (const CredentialTransportError &error) {
                EXPECT_TRUE(error.description().contains(CredentialTransportRule::text()))
                    << error.description().toStdString();
                EXPECT_FALSE(error.description().contains(QStringLiteral("SECRET")));
                EXPECT_FALSE(error.timedOut());
            }
        }
    }
    // The streamed form is refused the same way.
    EXPECT_THROW(runTask(session.openStream(requestTo(QUrl(QStringLiteral("http://203.0.113.5/v1")),
                                                      Credential::bearerHeader)),
                         5s),
                 CredentialTransportError);
    EXPECT_EQ(attempts.hosts(), QStringList());

    // The hook does see an attempt to another machine (a request without a
    // key may be sent): it is turned to a closed local port and fails there.
    try {
        runTask(session.send(requestTo(QUrl(QStringLiteral("http://203.0.113.5:8080/v1")), Credential::none)), 10s);
        ADD_FAILURE() << "a closed port answered";
    } catch (const CredentialTransportError &) {
        ADD_FAILURE() << "a request without a key was refused";
    } catch (const HttpTransportError &) {
    }
    EXPECT_EQ(attempts.hosts(), QStringList{QStringLiteral("203.0.113.5:8080")});
}

TEST(CredentialTransport, AllowedRequestsReachALoopbackServerWithTheirKey)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/v1/models"), HttpReply::json(QByteArray(R"({"data":[]})")));
    HttpSession session(HttpSession::Configuration{5s, 10s});
    const QString port = QString::number(server.port());
    int expected = 0;
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        for (const Credential credential : {Credential::none, Credential::bearerHeader, Credential::vendorHeader,
                                            Credential::queryKey}) {
            const QUrl url(QStringLiteral("http://%1:%2/v1/models").arg(host, port));
            const HttpResponse response = runTask(session.send(requestTo(url, credential)), 10s);
            EXPECT_EQ(response.status, 200) << host.toStdString();
            ++expected;
            ASSERT_EQ(server.requestCount(), expected) << host.toStdString();
            // A copy: requests() hands out a list of its own, gone after this line.
            const RecordedRequest arrived = server.requests().last();
            switch (credential) {
            case Credential::bearerHeader:
                EXPECT_EQ(arrived.header("authorization"), "Bearer sk-SECRET");
                break;
            case Credential::vendorHeader:
                EXPECT_EQ(arrived.header("x-api-key"), "sk-SECRET");
                break;
            case Credential::queryKey:
                EXPECT_EQ(arrived.query.queryItemValue(QStringLiteral("key")), QStringLiteral("sk-SECRET"));
                break;
            default:
                break;
            }
        }
    }
}

} // namespace
