// The update check against a feed served on the loopback host: the newest
// listed release wins and counts only when newer than the running version;
// no address, no answer, a failing status and a feed without a release are
// each their own error.
#include "Platform/Updates/AppcastUpdateChecker.h"
#include "Platform/Updates/UpdateCheckError.h"

#include "Platform/Http/HttpSession.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The newest release is neither first nor last, and 1.10.1 beats 1.2.0 only when the parts compare
// as numbers, since as text "1.2.0" sorts higher. The version stands in an element of its own in
// the first item and in an enclosure attribute in the second. The third has none and must not
// upset the check.
const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:upd="http://example.org/xml-namespaces/update">
  <channel>
    <title>Corvane</title>
    <item>
      <title>Version 1.2.0</title>
      <upd:shortVersionString>1.2.0</upd:shortVersionString>
      <enclosure url="https://downloads.example.org/corvane-1.2.0.tar.gz" length="1024" type="application/octet-stream"/>
    </item>
    <item>
      <title>Version 1.10.1</title>
      <enclosure url="https://downloads.example.org/corvane-1.10.1.tar.gz" upd:shortVersionString="1.10.1"/>
    </item>
    <item>
      <title>Notes without a version</title>
    </item>
  </channel>
</rss>
)";

// Runs a check that is expected to throw and returns the error's code. An exception of another
// type is not caught here and fails the test.
UpdateCheckErrorCode failureOf(AppcastUpdateChecker &checker, const QUrl &url)
{
    try {
        runTask(checker.check(url), 30s);
    } catch (const UpdateCheckError &error) {
        EXPECT_EQ(error.domain(), ErrorDomain::update);
        return error.code();
    }
    ADD_FAILURE() << "the check succeeded";
    // This value only satisfies the return type. The failure recorded above fails the test even
    // for a caller that expects notConfigured.
    return UpdateCheckErrorCode::notConfigured;
}

} // namespace

TEST(AppcastUpdateChecker, TheNewestReleaseCountsOnlyWhenNewerThanTheRunningOne)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/appcast.xml"), HttpReply::text(200, feed));
    HttpSession session(HttpSession::Configuration{});
    struct Case
    {
        const char *running;
        bool newer;
    };
    // The feed's newest is 1.10.1: 1.9.9 is older because 9 is less than 10, an equal version does
    // not count, and 2.0 is already ahead.
    for (const Case c : {Case{"1.9.9", true}, Case{"1.10.1", false}, Case{"2.0", false}}) {
        SCOPED_TRACE(c.running);
        AppcastUpdateChecker checker(session, QVersionNumber::fromString(QString::fromLatin1(c.running)));
        const auto result = runTask(checker.check(server.url(QStringLiteral("/appcast.xml"))), 30s);
        // This must be an ASSERT, because the optional is dereferenced below when a newer release
        // is expected.
        ASSERT_EQ(result.newer.has_value(), c.newer);
        if (c.newer) {
            EXPECT_EQ(result.newer->version, QVersionNumber(1, 10, 1));
            EXPECT_EQ(result.newer->title, QStringLiteral("Version 1.10.1"));
            EXPECT_EQ(result.newer->downloadURL,
                      QUrl(QStringLiteral("https://downloads.example.org/corvane-1.10.1.tar.gz")));
        }
    }
}

TEST(AppcastUpdateChecker, EachFailureIsItsOwnError)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/missing.xml"), HttpReply::text(404, "gone"));
    // This page arrives with status 200, so only its content can give it away. The next route cuts
    // the XML off midway, and both must end in the same code.
    server.route("GET", QStringLiteral("/page.html"), HttpReply::text(200, "<html><body>Sign in</body></html>"));
    server.route("GET", QStringLiteral("/broken.xml"), HttpReply::text(200, "<rss><channel><item>"));
    // The server answers this one with no status at all, which keeps it apart from the 404 above.
    server.route("GET", QStringLiteral("/dropped.xml"), HttpReply::drop());
    HttpSession session(HttpSession::Configuration{});
    AppcastUpdateChecker checker(session, QVersionNumber(1, 0));
    using Code = UpdateCheckErrorCode;
    // An empty URL stands for no configured address and needs no route on the server.
    EXPECT_EQ(failureOf(checker, QUrl()), Code::notConfigured);
    EXPECT_EQ(failureOf(checker, server.url(QStringLiteral("/missing.xml"))), Code::httpStatus);
    EXPECT_EQ(failureOf(checker, server.url(QStringLiteral("/page.html"))), Code::malformedFeed);
    EXPECT_EQ(failureOf(checker, server.url(QStringLiteral("/broken.xml"))), Code::malformedFeed);
    EXPECT_EQ(failureOf(checker, server.url(QStringLiteral("/dropped.xml"))), Code::unreachable);
}
