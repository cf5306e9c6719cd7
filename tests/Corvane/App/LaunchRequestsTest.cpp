// Links and files from launches wait, in order, until a handler takes them;
// options are not requests and relative paths are taken where they were typed.
#include "Corvane/App/LaunchRequests.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(LaunchRequests, RequestsBeforeTheHandlerAreKeptAndReplayedInOrder)
{
    LaunchRequests requests;
    requests.submitArguments({QStringLiteral("--demo"), QStringLiteral("corvane://search?q=standup"),
                              QStringLiteral("notes/Talk.mp3"), QStringLiteral("/abs/a.wav"), QString()},
                             QStringLiteral("/home/user"));
    const QList<QUrl> expected{QUrl(QStringLiteral("corvane://search?q=standup")),
                               QUrl::fromLocalFile(QStringLiteral("/home/user/notes/Talk.mp3")),
                               QUrl::fromLocalFile(QStringLiteral("/abs/a.wav"))};
    EXPECT_EQ(requests.pending(), expected);

    QList<QUrl> handled;
    requests.setHandler([&handled](const QUrl &url) { handled.append(url); });
    EXPECT_EQ(handled, expected);
    EXPECT_TRUE(requests.pending().isEmpty());

    // Later requests go straight through.
    requests.submit(QUrl(QStringLiteral("corvane://record")));
    EXPECT_EQ(handled.size(), 4);
    EXPECT_EQ(handled.last(), QUrl(QStringLiteral("corvane://record")));
}
