/*
 * Checks the catalog of speech models: its JSON form, the curated list, and the catalog that
 * narrows this list to the files a model hub offers. A local HTTP server plays the hub and answers
 * two listing requests, one for each repository. The catalog under test is pointed at that server
 * and given a function that names the variant suited to the device. Results are compared as lists
 * of variant ids, so both membership and order count.
 */
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include "Platform/Http/HttpSession.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The paths that the catalog must request below the hub's base URL. Each hub test gives both of
// them a reply.
const QString kWhisperListing = QStringLiteral("/api/models/ggerganov/whisper.cpp");
const QString kDistilListing = QStringLiteral("/api/models/distil-whisper/distil-large-v3-ggml");

// Builds a reply in the hub's form: the file "a.bin" becomes
// {"id":"repo","siblings":[{"rfilename":"a.bin"}]}.
QByteArray listing(const QStringList &files)
{
    // Starts as an explicit array, since a default JSON value is null. With no files the reply
    // then holds an empty list and not null, which keeps it a valid listing.
    nlohmann::ordered_json siblings = nlohmann::ordered_json::array();
    for (const QString &f : files)
        siblings.push_back({{"rfilename", f.toStdString()}});
    return QByteArray::fromStdString(nlohmann::ordered_json{{"id", "repo"}, {"siblings", siblings}}.dump());
}

QStringList ids(const std::vector<ModelCatalogEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.variantID;
    return out;
}

// Serves as the expected result wherever the full list must come back, in curated order.
const QStringList kCuratedIds{"openai_whisper-tiny.en", "openai_whisper-small.en", "openai_whisper-medium.en",
                              "openai_whisper-large-v3", "distil-whisper_distil-large-v3"};

} // namespace

TEST(ModelCatalogEntry, CodesFiveKeysInOrderAndRequiresAll)
{
    // Index 1 is the small English model, whose values are spelled out in the expected text below.
    const ModelCatalogEntry entry = curatedCatalog().at(1);
    const Json json = entry;
    const std::string expected =
        R"json({"variantID":"openai_whisper-small.en","displayName":"Small (English)","sizeMB":488,"supportedLanguages":["en"],"isRecommended":false})json";
    // Compares the raw text, so a change in key order fails here even if the values are equal.
    EXPECT_EQ(json.dump(), expected);
    EXPECT_EQ(json.get<ModelCatalogEntry>(), entry);

    // Erases one key from a copy, which shows that a missing flag is an error and is not read as
    // false.
    Json missing = json;
    missing.erase("isRecommended");
    EXPECT_THROW(missing.get<ModelCatalogEntry>(), DecodingError);
}

TEST(ModelCatalog, CuratedListAndFake)
{
    EXPECT_EQ(ids(curatedCatalog()), kCuratedIds);
    FakeModelCatalog fake;
    EXPECT_EQ(ids(runTask(fake.availableModels())), kCuratedIds);
    EXPECT_EQ(runTask(fake.recommendedDefault())->variantID, QStringLiteral("openai_whisper-large-v3"));
}

TEST(LocalWhisperModelCatalog, NarrowsTheCuratedListToWhatTheHubLists)
{
    // The files in each repository and the ids that must remain. `expectedDefault` is checked
    // against a device that always asks for medium.
    struct Case
    {
        const char *name;
        QStringList whisperFiles;
        QStringList distilFiles;
        QStringList expected;
        QString expectedDefault; // empty = none
    };
    // Results follow the curated order: medium, small, small comes back as small, medium, with the
    // duplicate gone. The device's choice gives way to a recommended model: with everything listed
    // the default is large-v3, and with tiny and distil it is distil. It decides in the second
    // case, where neither of those is listed. A hub with only "ggml-base.bin" leaves nothing, so
    // the full list returns.
    const std::vector<Case> cases{
        {"everything plus extras, any order",
         {"README.md", "ggml-large-v3.bin", "ggml-base.en.bin", "ggml-tiny.en.bin", "ggml-medium.en.bin",
          "ggml-small.en.bin"},
         {"ggml-distil-large-v3.bin"},
         kCuratedIds,
         "openai_whisper-large-v3"},
        {"two plain variants, device names one of them",
         {"ggml-medium.en.bin", "ggml-small.en.bin", "ggml-small.en.bin"},
         {},
         {"openai_whisper-small.en", "openai_whisper-medium.en"},
         "openai_whisper-medium.en"},
        {"distil is the only recommended one left",
         {"ggml-tiny.en.bin"},
         {"ggml-distil-large-v3.bin"},
         {"openai_whisper-tiny.en", "distil-whisper_distil-large-v3"},
         "distil-whisper_distil-large-v3"},
        {"nothing curated listed: full list", {"ggml-base.bin"}, {}, kCuratedIds, "openai_whisper-large-v3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so no route is left over from the one before.
        HttpTestServer hub;
        ASSERT_TRUE(hub.listen());
        hub.route("GET", kWhisperListing, HttpReply::json(listing(c.whisperFiles)));
        hub.route("GET", kDistilListing, HttpReply::json(listing(c.distilFiles)));
        std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
        // The fixed answer replaces a look at the real machine, so the expected defaults hold on
        // any host.
        LocalWhisperModelCatalog catalog(network, hub.url(), [] { return QStringLiteral("openai_whisper-medium.en"); });
        EXPECT_EQ(ids(runTask(catalog.availableModels())), c.expected);
        const auto recommended = runTask(catalog.recommendedDefault());
        // No recommendation is turned into an empty string, the way the table writes "none".
        EXPECT_EQ(recommended ? recommended->variantID : QString(), c.expectedDefault);
    }
}

TEST(LocalWhisperModelCatalog, DeviceRecommendationOutsideTheListGivesNone)
{
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    hub.route("GET", kWhisperListing, HttpReply::json(listing({"ggml-small.en.bin"})));
    hub.route("GET", kDistilListing, HttpReply::json(listing({})));
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
    // The hub offers only small, and the device asks for large-v3. That id is not in the narrowed
    // list, so there is no default, and small is not put forward in its place.
    LocalWhisperModelCatalog catalog(network, hub.url(), [] { return QStringLiteral("openai_whisper-large-v3"); });
    EXPECT_FALSE(runTask(catalog.recommendedDefault()).has_value());
}

TEST(LocalWhisperModelCatalog, FallsBackToTheCuratedListWhenTheHubMisbehaves)
{
    // Covers failures at different levels: an error status, a body that is not JSON, JSON without
    // the expected key, and two connections that never give a full reply.
    const std::vector<std::pair<const char *, HttpReply>> cases{
        {"server error", HttpReply::json(QByteArray(R"({"error":"boom"})"), 500)},
        {"garbage body", HttpReply::raw(200, "<html>hello</html>", "text/html")},
        {"json without a file list", HttpReply::json(QByteArray(R"({"id":"x"})"))},
        {"dropped connection", HttpReply::drop()},
        {"hangs", HttpReply::hang()},
    };
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        HttpTestServer hub;
        ASSERT_TRUE(hub.listen());
        hub.route("GET", kWhisperListing, reply);
        // The second repository answers properly in every case. The expected result is still all
        // five curated ids and not distil alone, so one failed listing is enough to give up
        // narrowing.
        hub.route("GET", kDistilListing, HttpReply::json(listing({"ggml-distil-large-v3.bin"})));
        std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
        LocalWhisperModelCatalog catalog(network, hub.url(), {}, 500);
        EXPECT_EQ(ids(runTask(catalog.availableModels())), kCuratedIds);
    }
}

TEST(LocalWhisperModelCatalog, DeviceTableByMemory)
{
    // The memory size is passed in, so the table can be checked without depending on the machine.
    // Less memory gives a smaller model, down to tiny at 2.
    EXPECT_EQ(LocalWhisperModelCatalog::recommendedVariantForMemory(32), "openai_whisper-large-v3");
    EXPECT_EQ(LocalWhisperModelCatalog::recommendedVariantForMemory(8), "openai_whisper-medium.en");
    EXPECT_EQ(LocalWhisperModelCatalog::recommendedVariantForMemory(4), "openai_whisper-small.en");
    EXPECT_EQ(LocalWhisperModelCatalog::recommendedVariantForMemory(2), "openai_whisper-tiny.en");
}
