// Links and files from launches wait, in order, until a handler takes them;
// options are not requests and relative paths are taken where they were typed.
#include "Corvane/App/LaunchRequests.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(LaunchRequests, RequestsBeforeTheHandlerAreKeptAndReplayedInOrder)
{
    LaunchRequests requests;
    requests.submitArguments({QStringLiteral("--demo"), QStringLiteral("corvane://search?q=standup"),
                              QStringLiteral("notes/Talk.mp3"), QStringLiteral("/abs/a.wav"), QString(),
                              QStringLiteral("file:///media/b%20c.m4a")},
                             QStringLiteral("/home/user"));
    const QList<QUrl> links{QUrl(QStringLiteral("corvane://search?q=standup"))};
    // The files of one launch stay together, as one drop.
    const QList<QList<QUrl>> files{{QUrl::fromLocalFile(QStringLiteral("/home/user/notes/Talk.mp3")),
                                    QUrl::fromLocalFile(QStringLiteral("/abs/a.wav")),
                                    QUrl::fromLocalFile(QStringLiteral("/media/b c.m4a"))}};
    EXPECT_EQ(requests.pending(), links);
    EXPECT_EQ(requests.pendingFiles(), files);

    QList<QUrl> handled;
    requests.setHandler([&handled](const QUrl &url) { handled.append(url); });
    EXPECT_EQ(handled, links);
    EXPECT_TRUE(requests.pending().isEmpty());
    EXPECT_EQ(requests.pendingFiles(), files); // files wait for the window

    QList<QList<QUrl>> dropped;
    requests.setFileHandler([&dropped](const QList<QUrl> &urls) { dropped.append(urls); });
    EXPECT_EQ(dropped, files);
    EXPECT_TRUE(requests.pendingFiles().isEmpty());

    // Later requests go straight through.
    requests.submit(QUrl(QStringLiteral("corvane://record")));
    EXPECT_EQ(handled.size(), 2);
    EXPECT_EQ(handled.last(), QUrl(QStringLiteral("corvane://record")));
    requests.submitArguments({QStringLiteral("x.opus")}, QStringLiteral("/tmp"));
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped.last(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/x.opus"))});
    // A file: URL as a script writes it, its space not encoded.
    requests.submitArguments({QStringLiteral("file:///media/first take.wav")}, QStringLiteral("/tmp"));
    ASSERT_EQ(dropped.size(), 3);
    EXPECT_EQ(dropped.last(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/media/first take.wav"))});
    // A file: URL of another machine is not a local file.
    requests.submitArguments({QStringLiteral("file://server/share/a.wav")}, QStringLiteral("/tmp"));
    EXPECT_EQ(dropped.size(), 3);
}
