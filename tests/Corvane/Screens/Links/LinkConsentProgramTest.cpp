// Links that start work, in the real program, each asked about in the main
// window first. Two links that transcribe spoken files, given to the launch
// as the desktop gives them: the window asks about the first (its path shown,
// one more waiting), Deny (where the keyboard starts) transcribes nothing and
// the second question follows; Allow transcribes that file into the library.
// Then two links that export a transcript to the vault, handed over by second
// launches while the program runs: Escape refuses the first and writes
// nothing; Allow writes the note and the link's response. The questions are
// shot in the light and the dark scheme.
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QStringList kLinkCategories{QStringLiteral("com.norrik.Corvane.URLScheme")};

QString transcribeLink(const QString &file)
{
    return QStringLiteral("corvane://transcribe?file=") + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

QString exportLink(const QUuid &transcript, const QString &respond)
{
    return QStringLiteral("corvane://export?id=") + uuidText(transcript) + QStringLiteral("&respond=") + respond;
}

// The titles of the recordings in the program's library, as the next start reads them.
QStringList storedTitles(const QString &dataFolder)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    QStringList titles;
    for (const auto &recording : reader.mainContext().fetch<Recording>())
        titles << recording->title();
    titles.sort();
    return titles;
}

QStringList filesUnder(const QString &folder)
{
    QStringList found;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            found += filesUnder(entry.filePath());
        else
            found << entry.filePath();
    }
    return found;
}

void askAboutEachLink(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    TempDir dir;
    const QString denied = dir.filePath(QStringLiteral("denied memo.wav"));
    const QString allowed = dir.filePath(QStringLiteral("allowed memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the notes nobody wanted"), denied));
    ASSERT_TRUE(speakToWav(QStringLiteral("the notes for the team"), allowed));
    const QString vault = dir.makeDir(QStringLiteral("vault"));

    ScreenProgram program(kLinkCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(program.installTestSpeechModel());
    QUuid budget;
    program.seed([&](ModelContext &context) {
        budget = addTranscript(context, QStringLiteral("Budget review"),
                               {QStringLiteral("We went through the budget line by line.")})
                     ->id();
    });
    program.configure([&](UserDefaults &defaults) { ExportFolderStore(defaults).persistAndAdopt(vault); });
    program.markFirstFrames({QStringLiteral("linkConsentSubject"), QStringLiteral("linkConsentWaiting")});
    ASSERT_TRUE(program.start({transcribeLink(denied), transcribeLink(allowed)}));

    // The first question, with the second waiting behind it.
    ASSERT_TRUE(program.waitForShown(QStringLiteral("linkConsentWaiting"))) << program.log().toStdString();
    const QImage first = program.screenshot(QStringLiteral("link-consent-program-transcribe-") + scheme);
    // Deny has the keyboard when the question opens.
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The user denied a link that asked to transcribe a file.")))
        << program.log().toStdString();
    // The second question, then Allow (Tab from Deny).
    ASSERT_FALSE(program.screenshotOnceChanged(QStringLiteral("link-consent-program-transcribe-next-") + scheme, first)
                     .isNull());
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The user allowed the link"))) << program.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return storedTitles(program.dataFolder()).size() == 2; }, 120s))
        << program.log().right(4000).toStdString();
    EXPECT_EQ(storedTitles(program.dataFolder()),
              (QStringList{QStringLiteral("Budget review"), QStringLiteral("allowed memo")}));
    const QImage transcribed = program.screenshot(QStringLiteral("link-consent-program-transcribed-") + scheme);

    // Links a second launch hands over ask too: refused with Escape, nothing is written.
    const auto refused = program.launchAgain({exportLink(budget, QStringLiteral("refused.json"))});
    EXPECT_EQ(refused.exitCode, 0) << refused.standardError.toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A link waits for the user's consent"), 3))
        << program.log().toStdString();
    const QImage exportQuestion =
        program.screenshotOnceChanged(QStringLiteral("link-consent-program-export-") + scheme, transcribed);
    ASSERT_FALSE(exportQuestion.isNull());
    program.press(QStringLiteral("Escape"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The user denied a link that asked to export a transcript.")))
        << program.log().toStdString();
    EXPECT_TRUE(filesUnder(vault).isEmpty()) << "the refused export wrote " << filesUnder(vault).join(u'\n').toStdString();
    const QImage answered =
        program.screenshotOnceChanged(QStringLiteral("link-consent-program-export-refused-") + scheme, exportQuestion);
    ASSERT_FALSE(answered.isNull());

    const QString responses = program.dataFolder() + QStringLiteral("/responses/");
    const auto allowedExport = program.launchAgain({exportLink(budget, QStringLiteral("allowed.json"))});
    EXPECT_EQ(allowedExport.exitCode, 0) << allowedExport.standardError.toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A link waits for the user's consent"), 4))
        << program.log().toStdString();
    ASSERT_FALSE(program.screenshotOnceChanged(QStringLiteral("link-consent-program-export-next-") + scheme, answered)
                     .isNull());
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The user allowed the link"), 2)) << program.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(responses + QStringLiteral("allowed.json")); }, 30s))
        << program.log().right(4000).toStdString();
    QFile response(responses + QStringLiteral("allowed.json"));
    ASSERT_TRUE(response.open(QIODevice::ReadOnly));
    const QString note = QJsonDocument::fromJson(response.readAll()).object().value(QStringLiteral("path")).toString();
    EXPECT_TRUE(note.startsWith(vault + QLatin1Char('/'))) << note.toStdString();
    EXPECT_TRUE(filesUnder(vault).contains(note)) << filesUnder(vault).join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(responses + QStringLiteral("refused.json")));
}

} // namespace

TEST(LinkConsentProgram, EachLinkThatStartsWorkIsAskedAboutAndOnlyAnAllowedOneRunsLight)
{
    askAboutEachLink(false);
}

TEST(LinkConsentProgram, EachLinkThatStartsWorkIsAskedAboutAndOnlyAnAllowedOneRunsDark)
{
    askAboutEachLink(true);
}
