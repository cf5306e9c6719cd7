#include "Platform/Logging/Logger.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;

namespace {

struct Captured
{
    QtMsgType type;
    QString category;
    QString text;
};

std::vector<Captured> *capturedMessages = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (capturedMessages)
        capturedMessages->push_back({type, QString::fromUtf8(context.category), text});
}

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        capturedMessages = &messages;
        previous = qInstallMessageHandler(capture);
        Logger::setRevealPrivate(false);
        Logger::setRevealSensitive(false);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        capturedMessages = nullptr;
        Logger::setRevealPrivate(std::nullopt);
        Logger::setRevealSensitive(std::nullopt);
    }

    std::vector<Captured> messages;
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(LoggerTest, HandlesShareSubsystemAndCategory)
{
    const Logger first = Logger::make(QStringLiteral("MeetingLifecycle"));
    const Logger second = Logger::make(QStringLiteral("MeetingLifecycle"));
    EXPECT_EQ(first.subsystem(), QStringLiteral("com.norrik.Corvane"));
    EXPECT_STREQ(Logger::appSubsystem, "com.norrik.Corvane");
    EXPECT_EQ(first.category(), QStringLiteral("MeetingLifecycle"));
    EXPECT_STREQ(first.loggingCategory().categoryName(), "com.norrik.Corvane.MeetingLifecycle");
    EXPECT_EQ(&first.loggingCategory(), &second.loggingCategory());
    EXPECT_EQ(Logger::make(QString()).category(), QString()); // passed on unchanged

    first.notice(u"started %1", pub(3));
    second.error(u"failed");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].category, QStringLiteral("com.norrik.Corvane.MeetingLifecycle"));
    EXPECT_EQ(messages[0].type, QtInfoMsg);
    EXPECT_EQ(messages[0].text, QStringLiteral("started 3"));
    EXPECT_EQ(messages[1].type, QtWarningMsg);
}

TEST_F(LoggerTest, PrivacyMarkersRedact)
{
    const Logger log = Logger::make(QStringLiteral("Pipeline"));
    const QString path = QStringLiteral("/home/ann/secret meeting.m4a");
    log.info(u"Saved %1 to %2 with %3 (%4)", pub(42), priv(path), sensitive(QStringLiteral("prompt text")), path);
    log.info(u"Count %1 flag %2", 7, true);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Saved 42 to <private> with <private> (<private>)"));
    EXPECT_EQ(messages[1].text, QStringLiteral("Count 7 flag true"));

    Logger::setRevealPrivate(true);
    log.info(u"%1 %2", priv(path), sensitive(QStringLiteral("prompt text")));
    EXPECT_EQ(messages.back().text, path + QStringLiteral(" <private>"));
    Logger::setRevealSensitive(true);
    log.info(u"%1", sensitive(QStringLiteral("prompt text")));
    EXPECT_EQ(messages.back().text, QStringLiteral("prompt text"));
}

TEST_F(LoggerTest, FormatEdgeCases)
{
    // A placeholder inside an argument is never expanded; extra placeholders stay.
    EXPECT_EQ(
        Logger::render(u"%1 and %2 and %3", {pub(QStringLiteral("%2")), pub(QUrl(QStringLiteral("https://x.y/z")))}),
        QStringLiteral("%2 and https://x.y/z and %3"));
    EXPECT_EQ(Logger::render(u"100% done %1", {pub(1)}), QStringLiteral("100% done 1"));
    EXPECT_EQ(Logger::render(u"%10th", {pub(1)}), QStringLiteral("%10th"));
}

// A file name may hold line breaks and other control characters: written as
// escapes, it cannot end its line and make the rest look like another entry.
TEST_F(LoggerTest, AValueNeverEndsItsLine)
{
    Logger::setRevealPrivate(true);
    const Logger log = Logger::make(QStringLiteral("AudioDropTarget"));
    const QString forged = QStringLiteral("a.wav\n[Fault] com.norrik.Corvane.App: forged\rline\x1b[2K\u2028end\tok");
    const QString escaped = QStringLiteral(
        "a.wav\\n[Fault] com.norrik.Corvane.App: forged\\rline\\u001b[2K\\u2028end\tok");
    log.info(u"Dropped file %1 is queued", priv(forged));
    log.error(u"failed: %1", pub(forged));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Dropped file ") + escaped + QStringLiteral(" is queued"));
    EXPECT_EQ(messages[1].text, QStringLiteral("failed: ") + escaped);
    // A report's indented continuation lines stay lines: none reads as an
    // entry of its own.
    EXPECT_EQ(Logger::render(u"%1", {pub(QStringLiteral("stalled:\n  #0 main\x1b\n #1"))}),
              QStringLiteral("stalled:\n  #0 main\\u001b\\n #1"));
}

TEST_F(LoggerTest, VerboseDebugLinesOnlyWhenARuleAsks)
{
    const Logger verbose = Logger::makeVerbose(QStringLiteral("VerboseProbe"));
    const Logger plain = Logger::make(QStringLiteral("PlainProbe"));
    verbose.debug(u"one per paragraph");
    verbose.info(u"still written");
    plain.debug(u"plain debug");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("still written"));
    EXPECT_EQ(messages[1].text, QStringLiteral("plain debug"));

    messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("com.norrik.Corvane.VerboseProbe.debug=true"));
    verbose.debug(u"asked for");
    QLoggingCategory::setFilterRules(QString());
    verbose.debug(u"no longer");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("asked for"));
}
