// Links that transcribe or export run once the person allows them in the
// window: each asks with what it is done to, runs on Allow, changes nothing
// on Deny, and waits its turn behind a question already shown.
#include "Corvane/Automation/UrlSchemeRouter.h"
#include "Corvane/Shell/LinkConsentViewModel.h"

#include "AutomationFixture.h"

#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Answers every question with `answer` and keeps what it was asked.
struct Person
{
    // Declared before asked because the tests build a Person by position, as in Person{allowed,
    // {}}.
    bool answer = true;
    std::vector<LinkConsentRequest> asked;

    // The returned function keeps a pointer to this Person, which therefore has to outlive the
    // link being handled. QCoro starts a task at once and this one has nothing to wait for, so it
    // has recorded the question and answered by the time the call returns.
    UrlSchemeRouter::AskConsent ask()
    {
        return [this](LinkConsentRequest request) -> QCoro::Task<bool> {
            asked.push_back(request);
            co_return answer;
        };
    }
};

// Runs the task to its end and turns an AutomationError into its code; nullopt means that it
// succeeded. Other exceptions are not caught and fail the test.
std::optional<AutomationErrorCode> failureOf(QCoro::Task<void> task)
{
    try {
        runTask(std::move(task));
    } catch (const AutomationError &error) {
        return error.code();
    }
    return std::nullopt;
}

} // namespace

TEST(LinkConsent, ATranscribeLinkRunsOnlyWhenAllowed)
{
    // Each round gets a fresh fixture, so a transcription from the allowed round can't be counted
    // in the denied one.
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "denied");
        AutomationFixture fixture;
        const QString audio = fixture.folders.writeFile(QStringLiteral("memo.wav"), "RIFF");
        // The path is percent-encoded so that none of its characters can be read as part of the
        // link's query. The question is expected to show the decoded path again.
        const QUrl link(QStringLiteral("corvane://transcribe?file=") + QUrl::toPercentEncoding(audio));
        Person person{allowed, {}};
        const auto failure = failureOf(UrlSchemeRouter::handle(link, fixture.operations, person.ask()));
        ASSERT_EQ(person.asked.size(), 1u);
        EXPECT_EQ(person.asked[0], (LinkConsentRequest{LinkConsentRequest::Kind::transcribe, audio}));
        if (allowed) {
            EXPECT_EQ(failure, std::nullopt);
            ASSERT_EQ(fixture.transcribed.size(), 1u);
            EXPECT_EQ(fixture.transcribed[0].first, QUrl::fromLocalFile(audio));
        } else {
            // A denial is reported as an error, not passed over in silence, so the caller can tell
            // it from a finished link.
            EXPECT_EQ(failure, AutomationErrorCode::refused);
            EXPECT_TRUE(fixture.transcribed.empty());
        }
    }
}

TEST(LinkConsent, AnExportLinkAsksWithTheTranscriptsTitleAndWritesTheNotesPath)
{
    const struct
    {
        const char *label;
        bool allowed;
        bool responseNameTaken;
    } cases[] = {
        {"allowed", true, false},
        {"denied", false, false},
        // The export ran, but its answer cannot be given: the link fails.
        {"allowed, the response's name taken", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        AutomationFixture fixture;
        const QString vault = fixture.adoptVault();
        const auto transcript = fixture.addTranscript(QStringLiteral("Weekly sync"), {QStringLiteral("hello")});
        const QUrl link(QStringLiteral("corvane://export?id=%1&respond=out.json").arg(uuidText(transcript->id())));
        const QString response = QDir(fixture.responsesFolder()).filePath(QStringLiteral("out.json"));
        // A file already holds the name the answer would take. The link ends as refused even
        // though the person allowed it, and the file must keep its content.
        if (c.responseNameTaken) {
            QDir().mkpath(fixture.responsesFolder());
            QFile taken(response);
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
            taken.write("keep me");
        }
        Person person{c.allowed, {}};
        const auto failure = failureOf(UrlSchemeRouter::handle(link, fixture.operations, person.ask()));
        ASSERT_EQ(person.asked.size(), 1u);
        // The link carries only the id, so the title in the question shows that the transcript was
        // looked up before asking.
        EXPECT_EQ(person.asked[0],
                  (LinkConsentRequest{LinkConsentRequest::Kind::exportTranscript, QStringLiteral("Weekly sync")}));
        // After a denial no answer file may appear, not even one that reports the refusal.
        if (!c.allowed) {
            EXPECT_EQ(failure, AutomationErrorCode::refused);
            EXPECT_FALSE(QFile::exists(response));
            continue;
        }
        QFile file(response);
        if (c.responseNameTaken) {
            EXPECT_EQ(failure, AutomationErrorCode::refused);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("keep me"));
            continue;
        }
        ASSERT_EQ(failure, std::nullopt);
        // The link is done once its answer is there.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << response.toStdString();
        // The answer is a JSON object whose path names the note. A missing or malformed one gives
        // an empty string, which fails the checks below.
        const QString note = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("path")).toString();
        EXPECT_TRUE(note.startsWith(vault)) << note.toStdString();
        EXPECT_TRUE(QFile::exists(note)) << note.toStdString();
    }
}

// Nobody is asked about a transcript that does not exist, nor without a
// window to ask in.
TEST(LinkConsent, NothingIsAskedThatCannotRun)
{
    AutomationFixture fixture;
    // With a vault in place, the unknown id is the only reason left for the export to fail.
    fixture.adoptVault();
    Person person;
    EXPECT_EQ(failureOf(UrlSchemeRouter::handle(
                  QUrl(QStringLiteral("corvane://export?id=%1").arg(uuidText(QUuid::createUuid()))),
                  fixture.operations, person.ask())),
              AutomationErrorCode::transcriptNotFound);
    EXPECT_TRUE(person.asked.empty());
    const QString audio = fixture.folders.writeFile(QStringLiteral("memo.wav"), "RIFF");
    // No function to ask with is passed. The sound file exists, so the refusal comes from having
    // nobody to ask, and nothing is transcribed.
    EXPECT_EQ(failureOf(UrlSchemeRouter::handle(
                  QUrl(QStringLiteral("corvane://transcribe?file=") + QUrl::toPercentEncoding(audio)),
                  fixture.operations)),
              AutomationErrorCode::refused);
    EXPECT_TRUE(fixture.transcribed.empty());
}

// The window asks one question at a time, in arrival order; a window that
// goes away answers what still waits with no.
TEST(LinkConsent, TheWindowAsksOneLinkAtATime)
{
    // Held by pointer so that the test can destroy it while a question is still open.
    auto consent = std::make_unique<LinkConsentViewModel>();
    // An empty optional means not answered yet, which differs from a no. The vector gets its full
    // size here and must not grow, because the tasks below keep pointers into it.
    std::vector<std::optional<bool>> answers(3);
    // Captures nothing and takes all it needs as parameters, since those are kept in the
    // coroutine's own frame while it is suspended.
    const auto collect = [](QCoro::Task<bool> asking, std::optional<bool> *into) -> QCoro::Task<void> {
        *into = co_await std::move(asking);
    };
    // Each task starts when it is created, so the three questions arrive in this order. The tasks
    // are kept in variables until the end of the test, as they finish only when answered.
    auto first = collect(consent->ask({LinkConsentRequest::Kind::transcribe, QStringLiteral("/a.wav")}), &answers[0]);
    auto second = collect(consent->ask({LinkConsentRequest::Kind::exportTranscript, QStringLiteral("Sync")}),
                          &answers[1]);
    auto third = collect(consent->ask({LinkConsentRequest::Kind::transcribe, QStringLiteral("/c.wav")}), &answers[2]);
    ASSERT_TRUE(consent->isAsking());
    EXPECT_EQ(consent->subject(), QStringLiteral("/a.wav"));
    EXPECT_EQ(consent->kind(), LinkConsentViewModel::Kind::Transcribe);
    // Counts only the questions behind the one being shown: three asked, one shown, two waiting.
    EXPECT_EQ(consent->waiting(), 2);

    consent->allow();
    // The answer is waited for because the suspended task may resume only once events are
    // processed.
    ASSERT_TRUE(waitUntil([&] { return answers[0].has_value(); }));
    EXPECT_EQ(answers[0], true);
    EXPECT_EQ(consent->subject(), QStringLiteral("Sync"));
    EXPECT_EQ(consent->kind(), LinkConsentViewModel::Kind::Export);
    // Moving on to the second question must not carry the first answer over to it.
    EXPECT_FALSE(answers[1].has_value());

    consent->deny();
    ASSERT_TRUE(waitUntil([&] { return answers[1].has_value(); }));
    EXPECT_EQ(answers[1], false);
    EXPECT_EQ(consent->subject(), QStringLiteral("/c.wav"));
    EXPECT_EQ(consent->waiting(), 0);

    // The third question is on show and unanswered. Destroying the view model has to finish its
    // task with false; otherwise whoever handles the link would wait forever.
    consent.reset();
    ASSERT_TRUE(waitUntil([&] { return answers[2].has_value(); }));
    EXPECT_EQ(answers[2], false);
}
