// Meeting links pasted by the user: known services' hosts (exactly, or a real
// subdomain), Slack only for calls; the opener and the clipboard reader.
#include "Integrations/MeetingHooks/FakeMeetingLinkOpener.h"
#include "Integrations/MeetingHooks/FakeMeetingLinkPasteboard.h"
#include "Integrations/MeetingHooks/RealMeetingLinkPasteboard.h"
#include "Integrations/MeetingHooks/MeetingLinkValidator.h"

#include "support/RunTask.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using Failure = MeetingLinkValidationFailure;

TEST(MeetingLinkValidator, AcceptsOnlyMeetingServiceHosts)
{
    struct Case
    {
        std::optional<QString> text;
        MeetingLinkValidationResult result;
    };
    // QUrl turns scheme and host to lower case when it parses, so the link typed with HTTPS in
    // capitals equals its validated form.
    const auto valid = [](const char *url) { return MeetingLinkValidationResult(QUrl(QString::fromLatin1(url))); };
    // Missing, empty and blank text all count as an empty clipboard and are never reported as a
    // bad URL. A link then needs http or https and a host before the host is looked up. The host
    // must equal a service's name or end with a dot and that name: us02web.zoom.us passes,
    // evilzoom.us does not. Slack's path is compared with regard to case, so /Call/ is refused
    // where /call/ passes.
    const Case cases[] = {
        {std::nullopt, Failure::clipboardEmpty()},
        {QString(), Failure::clipboardEmpty()},
        {QStringLiteral(" \n\t "), Failure::clipboardEmpty()},
        {QStringLiteral("  https://zoom.us/j/123?pwd=x\n"), valid("https://zoom.us/j/123?pwd=x")},
        {QStringLiteral("HTTPS://us02web.zoom.us/j/1"), valid("HTTPS://us02web.zoom.us/j/1")},
        {QStringLiteral("https://teams.microsoft.com/l/meetup-join/19"),
         valid("https://teams.microsoft.com/l/meetup-join/19")},
        {QStringLiteral("http://meet.google.com/abc-defg-hij"), valid("http://meet.google.com/abc-defg-hij")},
        {QStringLiteral("https://acme.webex.com/meet/ana"), valid("https://acme.webex.com/meet/ana")},
        {QStringLiteral("https://whereby.com/room"), valid("https://whereby.com/room")},
        {QStringLiteral("https://app.slack.com/call/T1/C2"), valid("https://app.slack.com/call/T1/C2")},
        {QStringLiteral("https://app.slack.com/client/T1"), Failure::notMeetingHost(QStringLiteral("app.slack.com"))},
        {QStringLiteral("https://app.slack.com/Call/T1"), Failure::notMeetingHost(QStringLiteral("app.slack.com"))},
        // Look-alike hosts: a service's name at the end of another domain.
        {QStringLiteral("https://evilzoom.us/j/123"), Failure::notMeetingHost(QStringLiteral("evilzoom.us"))},
        {QStringLiteral("https://notwhereby.com/x"), Failure::notMeetingHost(QStringLiteral("notwhereby.com"))},
        {QStringLiteral("https://zoom.us.evil.example/j/1"),
         Failure::notMeetingHost(QStringLiteral("zoom.us.evil.example"))},
        {QStringLiteral("https://EXAMPLE.com/zoom.us"), Failure::notMeetingHost(QStringLiteral("example.com"))},
        {QStringLiteral("ftp://zoom.us/j/1"), Failure::notAURL()},
        {QStringLiteral("zoom.us/j/123"), Failure::notAURL()},
        {QStringLiteral("https:///j/123"), Failure::notAURL()},
        {QStringLiteral("just some words"), Failure::notAURL()},
    };
    // The text is added to the failure output because the cases have no names. A missing text is
    // printed as a marker.
    for (const Case &c : cases)
        EXPECT_EQ(MeetingLinkValidator::validate(c.text), c.result)
            << c.text.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(MeetingLinkOpener, TheFakeRecordsLinksAndAnswersItsOutcome)
{
    // The outcome is only the answer given to the caller. The link is recorded either way, so the
    // count below is 2 although the first open was refused.
    FakeMeetingLinkOpener opener(false);
    EXPECT_FALSE(runTask(opener.open(QUrl(QStringLiteral("https://zoom.us/j/1")))));
    opener.setOutcome(true);
    EXPECT_TRUE(runTask(opener.open(QUrl(QStringLiteral("https://zoom.us/j/2")))));
    EXPECT_EQ(opener.openedURLs().size(), 2);
}

TEST(MeetingLinkPasteboard, AUrlOnTheClipboardWinsOverItsText)
{
    // Qt's clipboard exists only while a QGuiApplication does, so the test program must have
    // created one before this runs.
    QClipboard *clipboard = QGuiApplication::clipboard();
    RealMeetingLinkPasteboard pasteboard(clipboard);
    // The clipboard takes ownership in setMimeData, so the test must not delete this object.
    auto *data = new QMimeData;
    data->setUrls({QUrl(QStringLiteral("https://zoom.us/j/42"))});
    // The text differs from the URL on purpose of the check: the value read back tells which of
    // the two was used.
    data->setText(QStringLiteral("some other text"));
    clipboard->setMimeData(data);
    EXPECT_EQ(runTask(pasteboard.readLink()), QStringLiteral("https://zoom.us/j/42"));
    // setText replaces the whole clipboard content, including the URL set before. The text comes
    // back with its spaces and newline, since trimming is done by the validator.
    clipboard->setText(QStringLiteral("  https://meet.google.com/abc-defg-hij \n"));
    EXPECT_EQ(runTask(pasteboard.readLink()), QStringLiteral("  https://meet.google.com/abc-defg-hij \n"));

    FakeMeetingLinkPasteboard fake(QStringLiteral("x"));
    // Reading does not use up the staged value, so a second read gives the same link.
    EXPECT_EQ(runTask(fake.readLink()), QStringLiteral("x"));
    EXPECT_EQ(runTask(fake.readLink()), QStringLiteral("x"));
    fake.stage(std::nullopt);
    EXPECT_EQ(runTask(fake.readLink()), std::nullopt);
    // Reads that find nothing are counted too: two with a link and one without.
    EXPECT_EQ(fake.readCallCount(), 3);
}
