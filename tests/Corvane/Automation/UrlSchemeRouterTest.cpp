// corvane: links: what each link asks for, the failures, and what running it
// does to the coordinator, the responses folder and the library. Links that
// would start work (transcribe, export) are refused and run nothing.
#include "Corvane/Automation/UrlSchemeRouter.h"

#include "AutomationFixture.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Upper case here, while one row of parsedLinks writes the same id in lower case; both must give
// the same uuid, since a QUuid compares by value and not by its text.
const QString linkId = QStringLiteral("0F5C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F");
const QUuid uuid = QUuid::fromString(linkId);

using RouteKind = UrlRoute::Kind;

// One link that must be read, with the whole route expected from it.
struct Parsed
{
    const char *url;
    // Filled by position: the kind, the text (a file path, a query or a memo title, depending on
    // the kind), the transcript id, and the name of the response file if one was asked for.
    UrlRoute route;
};

// Percent escapes are decoded before the route is filled, so a%20b.wav becomes "a b.wav". A path
// segment after the transcript id is ignored, and a memo title that is missing or empty gives the
// same route.
const Parsed parsedLinks[] = {
    {"corvane://transcribe?file=/tmp/a%20b.wav", {RouteKind::transcribe, QStringLiteral("/tmp/a b.wav"), {}, std::nullopt}},
    {"corvane://search?q=stand%20up", {RouteKind::search, QStringLiteral("stand up"), {}, std::nullopt}},
    {"corvane://search?q=plan&respond=hits.json",
     {RouteKind::search, QStringLiteral("plan"), {}, QStringLiteral("hits.json")}},
    // An empty respond item is no respond item: the search screen opens.
    {"corvane://search?q=plan&respond=", {RouteKind::search, QStringLiteral("plan"), {}, std::nullopt}},
    // The first item of a name counts.
    {"corvane://search?q=first&q=second", {RouteKind::search, QStringLiteral("first"), {}, std::nullopt}},
    {"corvane://transcript/0F5C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F", {RouteKind::openTranscript, {}, uuid, std::nullopt}},
    {"corvane://transcript/0f5c3b4e-1d2a-4c3b-9e8f-7a6b5c4d3e2f/extra", {RouteKind::openTranscript, {}, uuid, std::nullopt}},
    {"corvane://export?id=0F5C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F", {RouteKind::exportTranscript, {}, uuid, std::nullopt}},
    {"corvane://voice-memo/new?title=Standup%20notes",
     {RouteKind::newVoiceMemo, QStringLiteral("Standup notes"), {}, std::nullopt}},
    {"corvane://voice-memo/new", {RouteKind::newVoiceMemo, QString(), {}, std::nullopt}},
    {"corvane://voice-memo/new?title=", {RouteKind::newVoiceMemo, QString(), {}, std::nullopt}},
};

// One link that parse must throw on, with the exact code and message of the error.
struct Refused
{
    const char *url;
    AutomationErrorCode code;
    // For an unknown action this is the scheme or host that was not recognised, or a marker when
    // there is none; for a malformed parameter it is the name of the item or the shape of path
    // that was expected.
    const char *message;
};

// In corvane:search?q=x the word search is a path, because no // comes before it, hence the
// missing host. In ?q=&q=later the empty first item counts and the later one does not stand in for
// it.
const Refused refusedLinks[] = {
    {"/just/a/path", AutomationErrorCode::unknownAction, "<nil>"},
    {"https://search?q=x", AutomationErrorCode::unknownAction, "https"},
    {"corvane:search?q=x", AutomationErrorCode::unknownAction, "<missing host>"},
    {"corvane://find?q=x", AutomationErrorCode::unknownAction, "find"},
    {"corvane://transcribe", AutomationErrorCode::malformedParameter, "file"},
    {"corvane://transcribe?file=", AutomationErrorCode::malformedParameter, "file"},
    {"corvane://search?q=", AutomationErrorCode::malformedParameter, "q"},
    {"corvane://search?q=&q=later", AutomationErrorCode::malformedParameter, "q"},
    {"corvane://search?respond=hits.json", AutomationErrorCode::malformedParameter, "q"},
    {"corvane://transcript", AutomationErrorCode::malformedParameter, "transcript/<uuid>"},
    {"corvane://transcript/not-a-uuid", AutomationErrorCode::malformedParameter, "transcript/<uuid>"},
    {"corvane://export", AutomationErrorCode::malformedParameter, "id"},
    {"corvane://export?id=42", AutomationErrorCode::malformedParameter, "id"},
    {"corvane://voice-memo", AutomationErrorCode::malformedParameter, "voice-memo/new"},
    {"corvane://voice-memo/old", AutomationErrorCode::malformedParameter, "voice-memo/new"},
};

} // namespace

TEST(UrlSchemeRouter, ReadsEachRouteFromItsLink)
{
    for (const Parsed &link : parsedLinks) {
        // Adds the link to each failure message, since all rows share the same assertions.
        SCOPED_TRACE(link.url);
        EXPECT_EQ(UrlSchemeRouter::parse(QUrl(QString::fromUtf8(link.url))), link.route);
    }
}

TEST(UrlSchemeRouter, RejectsLinksItCannotRead)
{
    for (const Refused &link : refusedLinks) {
        SCOPED_TRACE(link.url);
        try {
            UrlSchemeRouter::parse(QUrl(QString::fromUtf8(link.url)));
            // Reached only when parse returns instead of throwing. It records the failure without
            // ending the test, so the remaining links are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const AutomationError &error) {
            EXPECT_EQ(error.code(), link.code);
            EXPECT_EQ(error.message(), QString::fromUtf8(link.message));
        }
    }
}

TEST(UrlSchemeRouter, NavigationLinksLeaveTheirRequestAndSelectTheScreen)
{
    // The three links run against one coordinator, and each expects a different selection from the
    // one before, so a link that selected nothing would be caught by the screen left over from its
    // predecessor.
    AutomationFixture fixture;
    runTask(UrlSchemeRouter::handle(QUrl(QStringLiteral("corvane://search?q=budget&respond=")), fixture.operations));
    EXPECT_EQ(fixture.coordinator.pendingSearchQuery(), QStringLiteral("budget"));
    EXPECT_EQ(fixture.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::search));
    EXPECT_FALSE(QDir(fixture.responsesFolder()).exists()) << "an empty respond item writes nothing";

    // A transcript that does not exist (any more) is still asked for: the library says so.
    runTask(UrlSchemeRouter::handle(QUrl(QStringLiteral("corvane://transcript/") + linkId), fixture.operations));
    EXPECT_EQ(fixture.coordinator.pendingTranscriptID(), uuid);
    EXPECT_EQ(fixture.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));

    runTask(UrlSchemeRouter::handle(QUrl(QStringLiteral("corvane://voice-memo/new")), fixture.operations));
    EXPECT_EQ(fixture.coordinator.pendingVoiceMemoTitle(), QString());
    // The title is optional, and the two empty states differ: a value that is empty means a memo
    // without a title was asked for, no value means no memo was asked for.
    EXPECT_TRUE(fixture.coordinator.pendingVoiceMemoTitle().has_value());
    EXPECT_EQ(fixture.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::home));
}

TEST(UrlSchemeRouter, LinksThatWouldStartWorkAreRefusedAndRunNothing)
{
    AutomationFixture fixture;
    fixture.adoptVault();
    // The transcript and the audio file really exist, so a missing target cannot be what stops the
    // links below.
    const auto transcript = fixture.addTranscript(QStringLiteral("Weekly sync"), {QStringLiteral("hello")});
    const QString audio = fixture.folders.writeFile(QStringLiteral("memo.wav"), "RIFF");
    // Percent-encoding keeps characters of the temporary path, such as & or #, from being read as
    // parts of the link.
    const QString links[] = {
        QStringLiteral("corvane://transcribe?file=") + QUrl::toPercentEncoding(audio),
        QStringLiteral("corvane://export?id=%1&respond=out.json").arg(uuidText(transcript->id())),
    };
    // Set up before the loop so that it catches the log lines of both links.
    const LogCapture log;
    for (const QString &link : links) {
        SCOPED_TRACE(link.toStdString());
        try {
            runTask(UrlSchemeRouter::handle(QUrl(link), fixture.operations));
            ADD_FAILURE() << "ran";
        } catch (const AutomationError &error) {
            // Both kinds of link parse without error, as parsedLinks shows, so this refusal comes
            // from handle and not from reading the link.
            EXPECT_EQ(error.code(), AutomationErrorCode::refused);
        }
    }
    EXPECT_EQ(log.linesContaining(QStringLiteral("without the user's consent")).size(), 2) << "each refusal is logged";
    EXPECT_TRUE(fixture.transcribed.empty());
    EXPECT_TRUE(QDir(fixture.folders.filePath(QStringLiteral("vault/raw"))).isEmpty());
    // The export link names out.json as its response, so this also shows that a refused link
    // leaves no response behind.
    EXPECT_FALSE(QDir(fixture.responsesFolder()).exists());
}

// Five hits go in and two entries come out. The second hit of the titled transcript, the trashed
// one and the one whose ids match no transcript are dropped; the order of the rest is kept.
TEST(UrlSchemeRouter, SearchResponseHoldsOneEntryPerLiveTranscriptInOurFolderOnly)
{
    AutomationFixture fixture;
    const auto titled = fixture.addTranscript(QStringLiteral("Roadmap"), {QStringLiteral("plan")});
    const auto untitled = fixture.addTranscript(QString(), {QStringLiteral("plan b")});
    const auto trashed = fixture.addTranscript(QStringLiteral("Old"), {QStringLiteral("plan c")},
                                               QDateTime::currentDateTimeUtc(), true);
    // Listed from the best score down, with the two hits of one transcript first, so that the
    // entry kept for it can be told by its score of 0.9 rather than 0.8.
    fixture.hits = {
        hitOf(*titled, 0.9, QString(500, QLatin1Char('x'))),
        hitOf(*titled, 0.8, QStringLiteral("second hit of the same transcript")),
        hitOf(*trashed, 0.7, QStringLiteral("in the trash")),
        SearchHit{QUuid::createUuid(), QUuid::createUuid(), 0.6, QStringLiteral("gone"), QString()},
        hitOf(*untitled, 0.5, QStringLiteral("plan b")),
    };

    // Only the bare name counts: the response lands in our folder, nowhere else.
    const QString link = QStringLiteral("corvane://search?q=plan&respond=")
        + QUrl::toPercentEncoding(QStringLiteral("../../escape.json"));
    runTask(UrlSchemeRouter::handle(QUrl(link), fixture.operations));
    EXPECT_FALSE(QFile::exists(fixture.folders.filePath(QStringLiteral("escape.json"))));
    QFile file(QDir(fixture.responsesFolder()).filePath(QStringLiteral("escape.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    // Fatal on a mismatch, because the lines below index into both entries.
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject first = entries.at(0).toObject();
    // QJsonObject returns its keys sorted, so the list is alphabetical, and comparing all of it
    // also catches a key too many.
    EXPECT_EQ(first.keys(), (QStringList{"id", "score", "snippet", "title"}));
    EXPECT_EQ(first.value("id").toString(), uuidText(titled->id()));
    EXPECT_DOUBLE_EQ(first.value("score").toDouble(), 0.9);
    // The snippet of 500 characters is cut to its first 200.
    EXPECT_EQ(first.value("snippet").toString(), QString(200, QLatin1Char('x')));
    EXPECT_EQ(first.value("title").toString(), QStringLiteral("Roadmap"));
    EXPECT_EQ(entries.at(1).toObject().value("title").toString(), QString()) << "no recording: empty title";
    EXPECT_TRUE(fixture.coordinator.pendingSearchQuery() == std::nullopt) << "a response search navigates nowhere";
}

TEST(UrlSchemeRouter, SearchResponseNeverReplacesAFileAndAFailedSearchGivesAnEmptyList)
{
    AutomationFixture fixture;
    // Makes the searches of this test fail; both links below run under it, and only the name of
    // the response file differs.
    fixture.searchFailure = QStringLiteral("index unavailable");
    // The folder has to exist before the test can put its own file there.
    QDir().mkpath(fixture.responsesFolder());
    const QString existing = QDir(fixture.responsesFolder()).filePath(QStringLiteral("taken.json"));
    {
        // The inner scope closes the file, which flushes its bytes to disk before the link runs.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    try {
        runTask(UrlSchemeRouter::handle(QUrl(QStringLiteral("corvane://search?q=x&respond=taken.json")),
                                        fixture.operations));
        ADD_FAILURE() << "replaced";
    } catch (const AutomationError &error) {
        EXPECT_EQ(error.code(), AutomationErrorCode::refused);
    }
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The error alone would not prove the file untouched: it could have been emptied before the
    // refusal, so its bytes are compared too.
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    // With a free name the failed search does not throw: the caller still gets a file it can read.
    runTask(
        UrlSchemeRouter::handle(QUrl(QStringLiteral("corvane://search?q=x&respond=fresh.json")), fixture.operations));
    QFile fresh(QDir(fixture.responsesFolder()).filePath(QStringLiteral("fresh.json")));
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    const QJsonDocument document = QJsonDocument::fromJson(fresh.readAll());
    // Needed beside the emptiness check, since text that is not JSON gives a null document, whose
    // array() is empty as well.
    EXPECT_TRUE(document.isArray());
    EXPECT_TRUE(document.array().isEmpty());
}
