// A file imported through the real program's window: the new-memo screen's
// file chooser takes a path typed into its location field, the memo's
// pipeline transcribes the file of a held-out sentence with the real tiny
// model, and the transcript page shows the words that were said. The search
// screen then finds a word of it and its hit opens the transcript at the
// segment that said it, and Ask Vault, answered by a loopback
// OpenAI-compatible server, cites the segment that said the word asked
// about. Screenshots of each step in the light scheme.
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Models/ProviderConfig.h"
#include "Models/Segment.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/ChatStreamDelta.h"
#include "support/HttpTestServer.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VaultSearchProgramPoints.h"
#include "support/Screens/VoiceMemoProgramSteps.h"
#include "support/TempDir.h"
#include "support/SpeechTestModel.h"
#include "support/WordErrorRate.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Ask Vault's composer, in main-window coordinates (measured on the
// program's screenshots).
constexpr QPoint kComposer{-300, -26};

// The paragraphs the transcript page built last, as its log says them
// (private values revealed): one string per paragraph.
QStringList shownParagraphTexts(const QString &log)
{
    static const QRegularExpression built(QStringLiteral("Built \\d+ blocks from \\d+ segments"));
    static const QRegularExpression paragraph(QStringLiteral("Paragraph at [^ ]+ by .*?: ([^\\n]*)"));
    QStringList shown;
    qsizetype last = -1;
    for (auto it = built.globalMatch(log); it.hasNext();)
        last = it.next().capturedStart();
    if (last < 0)
        return shown;
    for (auto it = paragraph.globalMatch(log, last); it.hasNext();)
        shown << it.next().captured(1).trimmed();
    return shown;
}

// How many times the page has built its paragraphs so far.
qsizetype pageBuilds(const QString &log)
{
    static const QRegularExpression built(QStringLiteral("Built \\d+ blocks from \\d+ segments"));
    qsizetype count = 0;
    for (auto it = built.globalMatch(log); it.hasNext(); it.next())
        ++count;
    return count;
}

// The text of the stored segment `id`; empty when there is none.
QString storedSegmentText(const QString &dataFolder, const QUuid &id)
{
    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    for (const auto &segment : library.mainContext().fetch<Segment>())
        if (segment->id() == id)
            return segment->text();
    return {};
}

bool saysWord(const QString &text, const QString &word)
{
    return WordErrorRate::normalisedWords(text).contains(word);
}

} // namespace

TEST(FileImportProgram, AChosenFileShowsItsWordsAndIsFoundBySearchAndCitedByAskVault)
{
    // The new-memo screen opens only with a microphone to record from.
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    // A held-out sentence of twelve words in the second voice.
    const QList<HeldOutUtterance> heldOut = heldOutSpeech();
    ASSERT_GT(heldOut.size(), 136);
    const QList<HeldOutUtterance> said{heldOut[136]};
    const QString reference = said[0].text;
    TempDir files;
    const QString spoken = files.filePath(QStringLiteral("Application review.wav"));
    ASSERT_TRUE(speakUtterancesToWav(said, spoken, 1.2));

    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events({delta("The first snippet says so [1]."), "data: [DONE]\n\n"}, 50ms));
    const QUuid configId = QUuid::createUuid();

    ScreenProgram program(VoiceMemoProgramSteps::categories(
        {QStringLiteral("com.norrik.Corvane.TranscriptReading"), QStringLiteral("com.norrik.Corvane.SearchViewModel"),
         QStringLiteral("com.norrik.Corvane.VaultChatViewModel"), QStringLiteral("com.norrik.Corvane.Pipeline")}));
    ASSERT_TRUE(program.installRealSpeechModel());
    program.seed([&](ModelContext &context) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        context.insert(ProviderConfig::make(configId, ProviderKind::lmStudio, QStringLiteral("Loopback"), QString(),
                                            QStringLiteral("test-model"), server.url(QStringLiteral("/v1")).toString(),
                                            std::nullopt, true, 0, std::nullopt, now, now, std::nullopt));
    });
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(LanguageModelsSettings::defaultChatProviderConfigID, uuidText(configId));
    });
    program.revealPrivateLog();
    ASSERT_TRUE(program.start());

    // The new-memo screen's second action (after Start) opens the chooser;
    // its location field (Ctrl+L) takes the file's path, and Return opens it.
    VoiceMemoProgramSteps::openNewMemo(program);
    if (HasFatalFailure())
        return;
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("Tab"));
    const QImage before = program.screenshot(QStringLiteral("file-import-program-chooser-light"));
    program.press(QStringLiteral("space"));
    ASSERT_FALSE(program.screenshotOnceChanged(QStringLiteral("file-import-program-chooser-light"), before).isNull())
        << "the file chooser opens";
    program.press(QStringLiteral("ctrl+l"));
    program.press(QStringLiteral("ctrl+a"));
    program.type(spoken);
    program.screenshot(QStringLiteral("file-import-program-chooser-path-light"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo importFile — title=Application review")))
        << program.log().toStdString();

    // The transcript page opens by itself and shows what was said.
    ASSERT_TRUE(waitUntil([&] { return !shownParagraphTexts(program.log()).isEmpty(); }, 180s))
        << program.log().right(6000).toStdString();
    program.screenshot(QStringLiteral("file-import-program-transcript-light"));
    const QString page = shownParagraphTexts(program.log()).join(QLatin1Char(' '));
    const WordErrorRate wer = WordErrorRate::of(reference, page);
    std::printf("imported page %s: %s\n", qPrintable(wer.summary()), qPrintable(WordErrorRate::alignment(reference, page)));
    EXPECT_LE(wer.rate(), 0.05) << WordErrorRate::alignment(reference, page).toStdString();

    // The search screen finds a word that was said; its hit opens the
    // transcript again, scrolled to the segment that said it.
    const QString word = QStringLiteral("application");
    ASSERT_TRUE(saysWord(page, word)) << "the page never said " << word.toStdString();
    program.press(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search")));
    program.type(word);
    const QRegularExpression published(
        QStringLiteral("Published \\d+ hits by meaning and \\d+ by words \\((\\d+) matched the words\\)"));
    const auto hitsByWords = [&] {
        int hits = -1;
        for (auto it = published.globalMatch(program.log()); it.hasNext();)
            hits = it.next().captured(1).toInt();
        return hits;
    };
    ASSERT_TRUE(waitUntil([&] { return hitsByWords() >= 1; }, 20s)) << program.log().right(4000).toStdString();
    program.screenshot(QStringLiteral("file-import-program-search-light"));
    const qsizetype builds = pageBuilds(program.log());
    program.click(kFirstHit);
    static const QRegularExpression openedAt(QStringLiteral("Opened at segment (\\S+) \\(paragraph row (-?\\d+)\\)"));
    ASSERT_TRUE(waitUntil(
        [&] { return pageBuilds(program.log()) > builds && openedAt.match(program.log()).hasMatch(); }, 20s))
        << program.log().right(4000).toStdString();
    program.screenshot(QStringLiteral("file-import-program-search-hit-light"));
    const auto opened = openedAt.match(program.log());
    const QString hitSegment = storedSegmentText(program.dataFolder(), QUuid(opened.captured(1)));
    EXPECT_TRUE(saysWord(hitSegment, word)) << "opened at " << hitSegment.toStdString();
    EXPECT_GE(opened.captured(2).toInt(), 0) << "the page shows no paragraph holding the hit";
    const QStringList shown = shownParagraphTexts(program.log());
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &p) { return saysWord(p, word); }))
        << shown.join(u'\n').toStdString();

    // Ask Vault: the question about the word goes to the loopback server
    // with the segment that said it as the first snippet, and the answer's
    // citation of that snippet opens that segment.
    program.press(QStringLiteral("ctrl+6"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected askVault")));
    program.click(kComposer);
    program.type(QStringLiteral("Which application?"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(server.waitForRequests(1, 30s)) << program.log().right(4000).toStdString();
    const QString asked = QString::fromUtf8(server.requests().at(0).body);
    static const QRegularExpression firstSnippet(QStringLiteral("\\[1\\] \\(Application review\\) ([^\\\\\"]*)"));
    const auto snippet = firstSnippet.match(asked);
    ASSERT_TRUE(snippet.hasMatch()) << asked.toStdString();
    EXPECT_TRUE(saysWord(snippet.captured(1), word)) << asked.toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stored an answer of ")));
    EXPECT_FALSE(program.log().contains(QStringLiteral("with 0 citations"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("file-import-program-answer-light"));
    program.click(kFirstCitation);
    program.screenshot(QStringLiteral("file-import-program-citation-light"));
    program.click(kCitationOpen);
    static const QRegularExpression citationOpen(QStringLiteral("citation Open: transcript=\\S+ segment=(\\S+)"));
    ASSERT_TRUE(waitUntil([&] { return citationOpen.match(program.log()).hasMatch(); }, 20s))
        << program.log().right(4000).toStdString();
    const QUuid cited(citationOpen.match(program.log()).captured(1));
    EXPECT_TRUE(saysWord(storedSegmentText(program.dataFolder(), cited), word))
        << "cited " << storedSegmentText(program.dataFolder(), cited).toStdString();
    // The transcript opens at the cited segment.
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Opened at segment ") + uuidText(cited)))
        << program.log().right(4000).toStdString();
    program.screenshot(QStringLiteral("file-import-program-cited-transcript-light"));
}
