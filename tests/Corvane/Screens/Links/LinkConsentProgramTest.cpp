// Links and the desktop's search in the real program. Two links that ask to
// transcribe a spoken file, given at launch: the window asks about the first
// (its path shown), the second waits its turn; Deny runs nothing, Allow
// transcribes the file into the library. The launch also warms the speech
// model live captions use and logs the outcome. Over the session bus the
// shell's search provider finds a seeded transcript and opens it in the
// window. Screenshots of the question in the light and the dark scheme.
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Hardware/Hardware.h"

#include "support/RunTask.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QStringList kCategories{QStringLiteral("com.norrik.Corvane.URLScheme"),
                              QStringLiteral("com.norrik.Corvane.WhisperPrewarmCoordinator"),
                              QStringLiteral("com.norrik.Corvane.DesktopSearch"),
                              QStringLiteral("com.norrik.Corvane.Sidebar")};

QString transcribeLink(const QString &file)
{
    return QStringLiteral("corvane://transcribe?file=") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

// The titles of the recordings in the program's library, as the next start reads them.
QStringList storedTitles(const QString &dataFolder)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    QStringList titles;
    for (const auto &recording : reader.mainContext().fetch<Recording>())
        titles << recording->title();
    return titles;
}

} // namespace

TEST(LinkConsentProgram, TheWindowAsksAboutEachLinkAndOnlyAnAllowedOneRuns)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    TempDir dir;
    const QString denied = dir.filePath(QStringLiteral("denied memo.wav"));
    const QString allowed = dir.filePath(QStringLiteral("allowed memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the notes nobody wanted"), denied));
    ASSERT_TRUE(speakToWav(QStringLiteral("the notes for the team"), allowed));

    ScreenProgram program(kCategories);
    ASSERT_TRUE(program.installTestSpeechModel());
    program.markFirstFrames({QStringLiteral("linkConsentSubject")});
    ASSERT_TRUE(program.start({transcribeLink(denied), transcribeLink(allowed)}));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A link waits for the user's consent (2 waiting)")));
    ASSERT_TRUE(program.waitForShown(QStringLiteral("linkConsentSubject")));
    program.screenshot(QStringLiteral("link-consent-program-light"));

    // Deny has the keyboard when the question opens.
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The user denied a link that asked to transcribe a file.")));
    // The second question, then Allow (Tab from Deny).
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The user allowed the link")));
    ASSERT_TRUE(waitUntil([&] { return !storedTitles(program.dataFolder()).isEmpty(); }, 120s))
        << program.log().right(4000).toStdString();
    EXPECT_EQ(storedTitles(program.dataFolder()), QStringList{QStringLiteral("allowed memo")});

    // The launch warms the model live captions stream with, and says how it went.
    EXPECT_TRUE(program.waitForLog(QStringLiteral("LocalWhisper prewarm outcome: "), 60s))
        << program.log().right(4000).toStdString();
}

TEST(LinkConsentProgram, TheQuestionInTheDarkScheme)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program(kCategories);
    program.markFirstFrames({QStringLiteral("linkConsentSubject")});
    ASSERT_TRUE(program.start({transcribeLink(QStringLiteral("/home/me/Recordings/Quarterly planning.m4a"))}));
    ASSERT_TRUE(program.waitForShown(QStringLiteral("linkConsentSubject")));
    program.screenshot(QStringLiteral("link-consent-program-dark"));
    program.press(QStringLiteral("Escape"));
    EXPECT_TRUE(program.waitForLog(QStringLiteral("The user denied a link that asked to transcribe a file.")));
}

TEST(DesktopSearchProgram, TheShellFindsATranscriptAndOpensIt)
{
    ScreenProgram program(kCategories);
    program.seed([](ModelContext &context) {
        addTranscript(context, QStringLiteral("Budget review"), {QStringLiteral("We went through the budget.")});
        addTranscript(context, QStringLiteral("Roadmap"), {QStringLiteral("The plan for the next quarter.")});
    });
    ASSERT_TRUE(program.start());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const auto call = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("com.norrik.Corvane"), QStringLiteral("/com/norrik/Corvane/SearchProvider"),
            QStringLiteral("org.gnome.Shell.SearchProvider2"), method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, 30000);
    };
    // The index may still be catching up on the seeded library: ask until it has.
    QStringList found;
    ASSERT_TRUE(waitUntil(
        [&] {
            found = call(QStringLiteral("GetInitialResultSet"), {QStringList{QStringLiteral("budget")}})
                        .arguments()
                        .value(0)
                        .toStringList();
            return !found.isEmpty();
        },
        30s))
        << program.log().right(3000).toStdString();
    ASSERT_EQ(found.size(), 1);
    const QDBusMessage metas = call(QStringLiteral("GetResultMetas"), {found});
    ASSERT_EQ(metas.type(), QDBusMessage::ReplyMessage) << metas.errorMessage().toStdString();
    EXPECT_EQ(metas.signature(), QStringLiteral("aa{sv}"));

    call(QStringLiteral("ActivateResult"), {found[0], QStringList{QStringLiteral("budget")}, 0u});
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions"))) << program.log().right(3000).toStdString();
    program.screenshot(QStringLiteral("desktop-search-program-opened-light"));
}
