/*
 * Takes a local speech model through its whole installation against a loopback HTTP server. The
 * first test settles which stored hub addresses are accepted. The second passes one catalog entry
 * through listing, download, integrity check, registration and default lookup, where each step
 * works on the result of the one before. Settings, model folder and database all live in one temp
 * folder, and the same base address and models root go to every object that takes one.
 */
#include "Transcription/SpeechModels/LocalWhisperModelCatalog.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelHub.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/StoredDefaultModelLookup.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "ModelFiles.h"
#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include "Platform/Http/HttpSession.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The stream is taken by value, so the coroutine owns it until it is drained. An empty optional
// from next() ends the loop, and the events keep their order of arrival.
QCoro::Task<std::vector<ModelDownloadEvent>> installEvents(ModelDownloadStream stream)
{
    std::vector<ModelDownloadEvent> events;
    while (auto event = co_await stream.next())
        events.push_back(*event);
    co_return events;
}

} // namespace

TEST(ModelHub, BaseAddressIsASettingDefaultingToThePublicHub)
{
    TempDir dir;
    UserDefaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    EXPECT_EQ(ModelHub::baseURL(defaults), ModelHub::defaultBaseURL());
    EXPECT_EQ(ModelHub::defaultBaseURL().scheme(), QStringLiteral("https"));

    struct Case
    {
        const char *stored;
        QUrl expected;
    };
    // An accepted address loses the blanks around it but keeps its path, final slash included. A
    // file scheme, plain words and an http address without a host all give the default instead.
    const std::vector<Case> cases{
        {"http://127.0.0.1:8080", QUrl("http://127.0.0.1:8080")},
        {"  https://mirror.example.org/hub/ ", QUrl("https://mirror.example.org/hub/")},
        {"", ModelHub::defaultBaseURL()},
        {"file:///etc/passwd", ModelHub::defaultBaseURL()},
        {"not a url at all", ModelHub::defaultBaseURL()},
        {"http://", ModelHub::defaultBaseURL()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, QString::fromUtf8(c.stored));
        EXPECT_EQ(ModelHub::baseURL(defaults), c.expected);
    }
}

// A loopback hub, named by the setting: list the catalog, download with
// progress, check, register in a real store file, make it the default and
// find it through the default lookup.
TEST(ModelInstallFlow, FromTheHubToTheDefaultModelHandle)
{
    TempDir dir;
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    hub.route("GET", "/api/models/ggerganov/whisper.cpp",
              HttpReply::json(nlohmann::ordered_json{
                  {"siblings", {{{"rfilename", "ggml-tiny.en.bin"}}, {{"rfilename", "ggml-small.en.bin"}}}}}));
    // The empty list from the second repository leaves just the two files of the first, which the
    // size check below counts on.
    hub.route("GET", "/api/models/distil-whisper/distil-large-v3-ggml",
              HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array()}}));
    // 512 KiB in pieces of 128 KiB makes four, so there is room for the two or more progress
    // events required below.
    const QByteArray model = fakeGgmlBytes(512 * 1024);
    hub.route("GET", "/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin",
              hashedHubFile(HttpReply::trickle(model, 128 * 1024, 80ms)));

    UserDefaults defaults(dir.path() + QStringLiteral("/defaults.json"));
    // The setting has to be stored before baseURL() reads it, because base is a copy that the
    // catalog and the downloader both use.
    defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    const QUrl base = ModelHub::baseURL(defaults);
    const QUrl root = QUrl::fromLocalFile(dir.path() + QStringLiteral("/Models"));
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();

    LocalWhisperModelCatalog catalog(network, base);
    const auto available = runTask(catalog.availableModels());
    ASSERT_EQ(available.size(), 2u);
    const ModelCatalogEntry tiny = available.front();
    EXPECT_EQ(tiny.variantID, QStringLiteral("openai_whisper-tiny.en"));

    LocalWhisperModelDownloader downloader(network, base, root);
    const auto events = runTask(installEvents(downloader.download(tiny)));
    // Started, one progress event and Completed make three. The later check for two progress
    // events raises the real minimum to four.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), ModelDownloadEvent(ModelDownload::Started{}));
    std::vector<double> progress;
    for (const auto &event : events)
        if (const auto *p = std::get_if<ModelDownload::Progress>(&event))
            progress.push_back(p->fraction);
    ASSERT_GE(progress.size(), 2u) << "progress reported as the file arrives; events: " << events.size();
    // Equal neighbours pass as sorted, so a repeated fraction is accepted and a falling one is
    // not.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // The pointer looks into events, which therefore has to stay unchanged for as long as
    // completed is used, down to the end of the test.
    const auto *completed = std::get_if<ModelDownload::Completed>(&events.back());
    ASSERT_NE(completed, nullptr);
    EXPECT_TRUE(ModelIntegrity::validate(completed->folder).valid);

    const QString storePath = dir.path() + QStringLiteral("/Corvane.sqlite");
    {
        // This container, its store and the row end with the block, before the file is opened
        // again. The lookup below thus sees what was written to disk, not objects left in memory.
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(storePath));
        StoredModelStore store(container.mainContext(), root);
        auto row = runTask(store.registerModel(tiny, completed->folder));
        EXPECT_TRUE(row->isDefault());
        // The row is the default already, being the first one registered, so this also covers
        // setting the default a second time.
        runTask(store.setDefault(row));
    }
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(storePath));
    StoredModelStore store(container.mainContext(), root);
    StoredDefaultModelLookup lookup(store, root);
    const auto handle = runTask(lookup.defaultModelHandle());
    ASSERT_TRUE(handle.has_value());
    // The row keeps the folder's name and not its full path, so the lookup must join it to the
    // same root to arrive at the downloader's URL.
    EXPECT_EQ(*handle, (PrewarmModelHandle{completed->folder, tiny.variantID}));
    EXPECT_EQ(readBytes(handle->folderURL.toLocalFile() + QStringLiteral("/ggml-tiny.en.bin")), model);
}
