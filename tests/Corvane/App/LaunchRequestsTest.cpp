// Links and files from launches wait, in order, until a handler takes them;
// options are not requests and relative paths are taken where they were typed.
#include "Corvane/App/LaunchRequests.h"
#include "Platform/LocalPath.h"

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
    // A file: URL of another machine goes to the drop as it is, which says
    // that it cannot be opened.
    requests.submitArguments({QStringLiteral("file://server/share/a.wav")}, QStringLiteral("/tmp"));
    ASSERT_EQ(dropped.size(), 4);
    EXPECT_EQ(dropped.last(), QList<QUrl>{QUrl(QStringLiteral("file://server/share/a.wav"))});
}

// What a launch names reaches the running app as the same files: a name that
// is not UTF-8 by its bytes (as a path or a %U URL), a name that starts with
// "-" (given after "--"), relative paths where they were typed.
TEST(LaunchRequests, EveryNamedFileArrivesByItsBytes)
{
    const QString folder = LocalPath::decode("/home/user/caf\xe9");
    const QString latin1 = LocalPath::decode("caf\xe9.wav");
    const QStringList positional{QStringLiteral("-dash.wav"), latin1, folder + QStringLiteral("/take.m4a"),
                                 QStringLiteral("file:///media/caf%E9%20two.wav"),
                                 QStringLiteral("corvane://search?q=x")};
    EXPECT_EQ(LaunchRequests::forwardable({QStringLiteral("-x.wav")}, QStringLiteral("/tmp")),
              QStringList{QStringLiteral("/tmp/-x.wav")});
    const QStringList forwarded = LaunchRequests::forwardable(positional, folder);
    ASSERT_EQ(forwarded.size(), 5);
    // A path that is not UTF-8 crosses to the other process (as UTF-8 text
    // on the bus) as a URL that keeps its bytes.
    EXPECT_EQ(forwarded[0], QStringLiteral("file:///home/user/caf%E9/-dash.wav"));
    EXPECT_EQ(forwarded[1], QStringLiteral("file:///home/user/caf%E9/caf%E9.wav"));
    EXPECT_EQ(forwarded[2], QStringLiteral("file:///home/user/caf%E9/take.m4a"));
    EXPECT_EQ(forwarded[3], positional[3]);
    EXPECT_EQ(forwarded[4], positional[4]);
    for (const QString &text : forwarded)
        EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text) << "survives the bus";

    LaunchRequests requests;
    QList<QList<QUrl>> dropped;
    requests.setFileHandler([&dropped](const QList<QUrl> &urls) { dropped.append(urls); });
    requests.submitArguments(forwarded, QStringLiteral("/elsewhere"));
    ASSERT_EQ(dropped.size(), 1);
    QStringList paths;
    for (const QUrl &url : dropped.front())
        paths << LocalPath::fromUrl(url);
    EXPECT_EQ(paths, (QStringList{folder + QStringLiteral("/-dash.wav"), folder + QLatin1Char('/') + latin1,
                                  folder + QStringLiteral("/take.m4a"),
                                  LocalPath::decode("/media/caf\xe9 two.wav")}));
    EXPECT_EQ(LocalPath::encode(paths[1]), QByteArray("/home/user/caf\xe9/caf\xe9.wav"));
}

// The desktop's actions that arrive while the library opens (the bus started
// the program to deliver one) run once the handler is there, in order.
TEST(LaunchRequests, DesktopActionsBeforeTheHandlerAreKeptAndReplayedInOrder)
{
    LaunchRequests requests;
    requests.submitAction(QStringLiteral("open-last-transcript"), {});
    requests.submitAction(QStringLiteral("new-voice-memo"), {QStringLiteral("Standup")});
    EXPECT_EQ(requests.pendingActionCount(), 2);

    QStringList ran;
    requests.setActionHandler([&ran](const QString &name, const QVariantList &parameter) {
        ran.append(name + QLatin1Char('(') + (parameter.isEmpty() ? QString() : parameter.constFirst().toString())
                   + QLatin1Char(')'));
    });
    EXPECT_EQ(ran, (QStringList{QStringLiteral("open-last-transcript()"), QStringLiteral("new-voice-memo(Standup)")}));
    EXPECT_EQ(requests.pendingActionCount(), 0);
    requests.submitAction(QStringLiteral("open-last-transcript"), {});
    EXPECT_EQ(ran.size(), 3);
}
