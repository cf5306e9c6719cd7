// Saved captions sessions in the real program's sidebar: each session the
// captions window saves makes a speaker for the user, and the People section
// lists the user once however many there are, counting all of their lines.
// The sessions are written by the captions window's own session store into
// the library the program opens. The user's page holds the lines of every
// session; the library lists the sessions under the captions badge. Light
// and dark.
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Models/Speaker.h"
#include "Platform/Store/ModelContext.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

TranscriptionSegmentList said(std::initializer_list<const char *> texts)
{
    TranscriptionSegmentList segments;
    double start = 0;
    for (const char *text : texts) {
        segments.append(TranscriptionSegmentDTO{start, start + 2, QString::fromUtf8(text)});
        start += 2;
    }
    return segments;
}

void seedTwoSessionsAndAColleague(ModelContext &context)
{
    LiveCaptionSessionStore store(context, nullptr);
    const auto save = [&](const QString &title, TranscriptionSegmentList segments, int minutesAgo) {
        LiveCaptionSessionStore::SessionInfo info{QStringLiteral("You"), QStringLiteral("#e8b96a"), QString(),
                                                  QStringLiteral("tiny.en")};
        info.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        info.title = title;
        const std::optional<QUuid> saved = runTask(store.saveSession(std::move(segments), QStringLiteral("en"), info));
        ASSERT_TRUE(saved.has_value());
    };
    save(QStringLiteral("Morning captions"), said({"Good morning everyone.", "Let us start with the budget."}), 90);
    save(QStringLiteral("Afternoon captions"),
         said({"Thanks for joining.", "The review moves to Friday.", "Any questions?"}), 20);
    // A colleague of the library, sorted before "You".
    auto maya = Speaker::make(QUuid::createUuid(), QStringLiteral("Maya"), QStringLiteral("#7EB88A"));
    context.insert(maya);
}

} // namespace

TEST(LiveCaptionsSessionsProgram, TheUserIsOnePersonInTheSidebarAfterTwoSessions)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(
            {QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.TranscriptionsList")});
        program.seed(seedTwoSessionsAndAColleague);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.start());
        // Maya and the user, from three stored speakers.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("The sidebar lists 2 people for 3 speakers")))
            << program.log().toStdString();
        EXPECT_FALSE(program.log().contains(QLatin1String("The sidebar lists 3 people")));
        program.screenshot(QStringLiteral("live-captions-sessions-program-sidebar-") + scheme);
        // The second row is the user's and opens their page, which holds the
        // lines of both sessions.
        program.click(kSidebarFirstPerson + QPoint(0, 28));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected person"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-sessions-program-you-") + scheme);
        program.press(QStringLiteral("ctrl+3"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Library read: 2 transcripts"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-sessions-program-library-") + scheme);
    }
}
