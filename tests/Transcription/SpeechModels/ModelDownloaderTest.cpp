#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/TransferRate.h"

#include "support/FolderEntries.h"
#include "support/HttpTestServer.h"
#include "ModelFiles.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include "Platform/Http/HttpSession.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString kTinyPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin");
const QString kSmallPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-small.en.bin");
const QString kMediumPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-medium.en.bin");

const ModelCatalogEntry &entry(int index)
{
    return curatedCatalog().at(std::size_t(index));
}
const ModelCatalogEntry &tiny()
{
    return entry(0);
}

QCoro::Task<std::vector<ModelDownloadEvent>> collect(ModelDownloadStream stream)
{
    std::vector<ModelDownloadEvent> events;
    while (auto event = co_await stream.next())
        events.push_back(*event);
    co_return events;
}

class ModelDownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(hub.listen()); }

    LocalWhisperModelDownloader makeDownloader(int stallMs = 2000)
    {
        return LocalWhisperModelDownloader(network, hub.url(), QUrl::fromLocalFile(root()),
                                           LocalWhisperModelDownloader::Options{stallMs});
    }
    QString root() const { return dir.path() + QStringLiteral("/Models"); }
    QString tinyFolder() const { return root() + QStringLiteral("/openai_whisper-tiny.en"); }

    TempDir dir;
    HttpTestServer hub;
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
};

} // namespace

TEST_F(ModelDownloaderTest, InstallsTheVariantWithProgress)
{
    const QByteArray model = fakeGgmlBytes(3 * 1024 * 1024);
    hub.route("GET", kTinyPath, HttpReply::raw(200, model));
    auto downloader = makeDownloader();

    const auto events = runTask(collect(downloader.download(tiny())));

    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), ModelDownloadEvent(ModelDownload::Started{}));
    EXPECT_EQ(events.back(), ModelDownloadEvent(ModelDownload::Completed{QUrl::fromLocalFile(tinyFolder())}));
    double last = 0.0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        const auto *progress = std::get_if<ModelDownload::Progress>(&events[i]);
        ASSERT_NE(progress, nullptr);
        EXPECT_GE(progress->fraction, last);
        EXPECT_LE(progress->fraction, 1.0);
        last = progress->fraction;
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_TRUE(ModelIntegrity::validate(QUrl::fromLocalFile(tinyFolder())).valid);
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    // The installed model is the user's alone, like the rest of the library.
    EXPECT_EQ(QFileInfo(tinyFolder() + "/ggml-tiny.en.bin").permissions()
                  & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(tinyFolder()).permissions()
                  & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(folderEntries(root()),
              QStringList({".staging", "openai_whisper-tiny.en", "openai_whisper-tiny.en/ggml-tiny.en.bin"}));
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());
    EXPECT_EQ(hub.requests(kTinyPath).size(), 1);
}

TEST_F(ModelDownloaderTest, BadAnswersFailClearlyAndInstallNothing)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
        QString messagePart;
    };
    const std::vector<Case> cases{
        {"not found", HttpReply::text(404, "Entry not found"), "HTTP 404"},
        {"zero bytes", HttpReply::raw(200, {}), "empty"},
        {"an html page", HttpReply::raw(200, "<html><body>Sign in</body></html>", "text/html"), "not a speech model"},
        {"dropped before answering", HttpReply::drop(), "failed"},
        {"hangs", HttpReply::hang(), "stopped sending"},
        {"cut mid-transfer", HttpReply::events({fakeGgmlBytes(4096), fakeGgmlBytes(4096)}, 10ms).dropAfterChunks(),
         "failed"},
        {"fewer bytes than announced", HttpReply::trickle(fakeGgmlBytes(64 * 1024), 8 * 1024, 5ms).dropAfterChunks(),
         "failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hub.clearRoutes();
        hub.route("GET", kTinyPath, c.reply);
        auto downloader = makeDownloader(400);
        const auto events = runTask(collect(downloader.download(tiny())));
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front(), ModelDownloadEvent(ModelDownload::Started{}));
        const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->message.contains(c.messagePart, Qt::CaseInsensitive)) << failed->message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tinyFolder()));
        // At most the bytes of a broken transfer stay, in the staging area.
        for (const QString &entry : folderEntries(root()))
            EXPECT_TRUE(entry.startsWith(QStringLiteral(".staging"))) << entry.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root() + "/.staging/openai_whisper-tiny.en/ggml-tiny.en.bin"));
        EXPECT_TRUE(downloader.activeDownloads().isEmpty());
        LocalWhisperModelDownloader::wipeIfExists(root());
    }
}

// The hub's listing gives each large file's SHA-256; a finished download is
// compared with it, and a hub that lists none leaves only the form check.
TEST_F(ModelDownloaderTest, TheListedChecksumDecidesWhetherTheFileIsInstalled)
{
    const QByteArray model = fakeGgmlBytes(128 * 1024);
    const QByteArray modelHash = QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex();
    const auto listing = [](const QByteArray &sha256) {
        return nlohmann::ordered_json{
            {"siblings",
             {{{"rfilename", "ggml-base.bin"}},
              {{"rfilename", "ggml-tiny.en.bin"}, {"lfs", {{"sha256", sha256.toStdString()}, {"size", 1}}}}}}};
    };
    struct Case
    {
        const char *name;
        std::optional<HttpReply> listingReply; // nullopt: the hub has no listing (404)
        bool installed;
    };
    const std::vector<Case> cases{
        {"matching hash", HttpReply::json(listing(modelHash)), true},
        {"matching hash in capitals", HttpReply::json(listing(modelHash.toUpper())), true},
        {"another file's hash", HttpReply::json(listing(QByteArray(64, 'a'))), false},
        {"no listing", std::nullopt, true},
        {"listing without hashes",
         HttpReply::json(nlohmann::ordered_json{{"siblings", {{{"rfilename", "ggml-tiny.en.bin"}}}}}), true},
        {"a malformed hash", HttpReply::json(listing("not-a-hash")), true},
        {"garbage", HttpReply::raw(200, "{\"siblings\": [", "application/json"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LocalWhisperModelDownloader::wipeIfExists(root());
        hub.clearRoutes();
        hub.route("GET", kTinyPath, HttpReply::raw(200, model));
        if (c.listingReply)
            hub.route("GET", QStringLiteral("/api/models/ggerganov/whisper.cpp"), *c.listingReply);
        auto downloader = makeDownloader();
        const auto events = runTask(collect(downloader.download(tiny())));
        ASSERT_FALSE(events.empty());
        if (c.installed) {
            EXPECT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
            EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
        } else {
            const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
            ASSERT_NE(failed, nullptr);
            EXPECT_EQ(failed->message,
                      QStringLiteral("The downloaded ggml-tiny.en.bin is not usable: its checksum does not match."));
            EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
        }
    }
    // The listing is asked with the hashes in it.
    const auto asked = hub.requests(QStringLiteral("/api/models/ggerganov/whisper.cpp"));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.back().query.queryItemValue(QStringLiteral("blobs")), QStringLiteral("true"));
}

TEST_F(ModelDownloaderTest, FailedRedownloadKeepsTheWorkingInstallAndASuccessfulOneReplacesIt)
{
    const QByteArray installed = fakeGgmlBytes(1000);
    ASSERT_TRUE(writeBytes(tinyFolder() + "/ggml-tiny.en.bin", installed));
    auto downloader = makeDownloader();

    hub.route("GET", kTinyPath, HttpReply::raw(200, "garbage"));
    auto events = runTask(collect(downloader.download(tiny())));
    EXPECT_TRUE(std::holds_alternative<ModelDownload::Failed>(events.back()));
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), installed);

    const QByteArray fresh = fakeGgmlBytes(2000);
    hub.clearRoutes();
    hub.route("GET", kTinyPath, HttpReply::raw(200, fresh));
    events = runTask(collect(downloader.download(tiny())));
    EXPECT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), fresh);
    EXPECT_EQ(folderEntries(root()),
              QStringList({".staging", "openai_whisper-tiny.en", "openai_whisper-tiny.en/ggml-tiny.en.bin"}));
}

// A hub's answer to a request for `model`: the range it asks for when
// `ranges` (206, with Content-Range and an ETag), else the whole file (200);
// cut after `most` bytes of the body although its length was announced.
HttpReply hubAnswer(const QByteArray &model, const RecordedRequest &request, bool ranges, qint64 most,
                    const QByteArray &etag = "\"v1\"")
{
    qint64 first = 0;
    const QByteArray range = request.header("range");
    if (ranges && range.startsWith("bytes=") && range.endsWith('-'))
        first = range.mid(6, range.size() - 7).toLongLong();
    const QByteArray body = model.mid(first);
    QByteArray head = first > 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(first)
            + '-' + QByteArray::number(model.size() - 1) + '/' + QByteArray::number(model.size()) + "\r\n"
                                : QByteArray("HTTP/1.1 200 OK\r\n");
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nETag: " + etag
        + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n";
    return HttpReply::wire({head, body.left(most)});
}

TEST_F(ModelDownloaderTest, ABrokenTransferResumesWhereItStopped)
{
    const QByteArray model = fakeGgmlBytes(300 * 1024);
    const QByteArray sha = QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex();
    hub.route("GET", QStringLiteral("/api/models/ggerganov/whisper.cpp"),
              HttpReply::json(nlohmann::ordered_json{
                  {"siblings", {{{"rfilename", "ggml-tiny.en.bin"}, {"lfs", {{"sha256", sha.toStdString()}}}}}}}));
    hub.route("GET", kTinyPath,
              [&](const RecordedRequest &request) { return hubAnswer(model, request, true, 128 * 1024); });
    auto downloader = makeDownloader();

    const auto events = runTask(collect(downloader.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    const auto asked = hub.requests(kTinyPath);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_FALSE(asked.at(0).hasHeader("range"));
    EXPECT_EQ(asked.at(1).header("range"), "bytes=131072-");
    EXPECT_EQ(asked.at(1).header("if-range"), "\"v1\"");
    EXPECT_EQ(asked.at(2).header("range"), "bytes=262144-");
    // Progress carries on from the bytes kept, never back to the start.
    double last = 0.0;
    for (const auto &event : events) {
        if (const auto *progress = std::get_if<ModelDownload::Progress>(&event)) {
            EXPECT_GE(progress->fraction, last);
            last = progress->fraction;
        }
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_EQ(folderEntries(root()),
              QStringList({".staging", "openai_whisper-tiny.en", "openai_whisper-tiny.en/ggml-tiny.en.bin"}));
}

TEST_F(ModelDownloaderTest, AHubThatIgnoresRangesMakesTheDownloadStartCleanly)
{
    const QByteArray model = fakeGgmlBytes(256 * 1024);
    int answered = 0;
    hub.route("GET", kTinyPath, [&](const RecordedRequest &request) {
        return hubAnswer(model, request, false, answered++ == 0 ? 100 * 1024 : model.size());
    });
    auto downloader = makeDownloader();
    const auto events = runTask(collect(downloader.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    // The whole file once, never a whole file after a partial one.
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    ASSERT_EQ(hub.requests(kTinyPath).size(), 2);
    EXPECT_EQ(hub.requests(kTinyPath).at(1).header("range"), "bytes=102400-");
}

TEST_F(ModelDownloaderTest, TheBytesSoFarSurviveTheAppBeingQuitAndStartedAgain)
{
    const QByteArray model = fakeGgmlBytes(1024 * 1024);
    qint64 most = 64 * 1024;
    hub.route("GET", kTinyPath, [&](const RecordedRequest &request) { return hubAnswer(model, request, true, most); });
    const QString part = root() + "/.staging/openai_whisper-tiny.en/ggml-tiny.en.bin.part";
    {
        // The hub keeps breaking off: the download gives up after its attempts.
        auto downloader = makeDownloader();
        const auto events = runTask(collect(downloader.download(tiny())));
        const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->message.startsWith("Downloading")) << failed->message.toStdString();
        EXPECT_EQ(hub.requests(kTinyPath).size(), 4);
    }
    // Nothing where the loader looks; the bytes so far in the staging area.
    EXPECT_FALSE(QFileInfo::exists(tinyFolder()));
    EXPECT_EQ(QFileInfo(part).size(), 4 * most);

    // Started again, with a hub that now sends it all.
    most = model.size();
    auto restarted = makeDownloader();
    const auto events = runTask(collect(restarted.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    ASSERT_EQ(hub.requests(kTinyPath).size(), 5);
    EXPECT_EQ(hub.requests(kTinyPath).at(4).header("range"), "bytes=262144-");
    EXPECT_FALSE(QFileInfo::exists(part));
}

TEST_F(ModelDownloaderTest, AResumedFileThatDoesNotAddUpIsNotInstalled)
{
    // The hub lists the model's hash, but the tail it sends after the break
    // belongs to another file.
    const QByteArray model = fakeGgmlBytes(200 * 1024);
    QByteArray other = model;
    other[150 * 1024] = char(other[150 * 1024] ^ 0x5a);
    const QByteArray sha = QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex();
    hub.route("GET", QStringLiteral("/api/models/ggerganov/whisper.cpp"),
              HttpReply::json(nlohmann::ordered_json{
                  {"siblings", {{{"rfilename", "ggml-tiny.en.bin"}, {"lfs", {{"sha256", sha.toStdString()}}}}}}}));
    int answered = 0;
    hub.route("GET", kTinyPath, [&](const RecordedRequest &request) {
        return answered++ == 0 ? hubAnswer(model, request, true, 100 * 1024)
                               : hubAnswer(other, request, true, other.size());
    });
    auto downloader = makeDownloader();
    const auto events = runTask(collect(downloader.download(tiny())));
    const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message,
              QStringLiteral("The downloaded ggml-tiny.en.bin is not usable: its checksum does not match."));
    EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
}

TEST(TransferRate, SpeedAndTimeLeftFollowTheLastSeconds)
{
    using namespace std::chrono_literals;
    const auto t0 = TransferRate::Clock::time_point{} + 100s;
    TransferRate rate(2s);
    EXPECT_EQ(rate.bytesPerSecond(t0), 0.0);
    EXPECT_FALSE(rate.secondsFor(1000, t0));
    rate.add(1000, t0);
    rate.add(1000, t0 + 500ms);
    rate.add(1000, t0 + 1000ms);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(t0 + 1000ms), 3000.0);
    EXPECT_DOUBLE_EQ(*rate.secondsFor(6000, t0 + 1000ms), 2.0);
    // Older bytes leave the window: a stall shows as a falling speed.
    rate.add(500, t0 + 3000ms);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(t0 + 3000ms), 750.0);
    rate.add(0, t0 + 10s);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(t0 + 10s), 0.0);
    EXPECT_FALSE(rate.secondsFor(10, t0 + 10s));
}

TEST_F(ModelDownloaderTest, CancelMidTransferLeavesNoFolders)
{
    std::vector<QByteArray> chunks(200, fakeGgmlBytes(1024));
    hub.route("GET", kTinyPath, HttpReply::events(chunks, 20ms));
    auto downloader = makeDownloader();
    auto stream = downloader.download(tiny());
    ASSERT_TRUE(hub.waitForRequests(1));
    QTimer::singleShot(150, [&] { downloader.cancel(tiny().variantID); });
    const auto events = runTask(collect(stream));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), ModelDownloadEvent(ModelDownload::Cancelled{}));
    EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());

    downloader.cancel(QStringLiteral("not-running")); // nothing happens
}

TEST_F(ModelDownloaderTest, AConsumerThatStopsListeningCancels)
{
    std::vector<QByteArray> chunks(200, fakeGgmlBytes(1024));
    hub.route("GET", kTinyPath, HttpReply::events(chunks, 20ms));
    auto downloader = makeDownloader();
    {
        auto stream = downloader.download(tiny());
        ASSERT_TRUE(hub.waitForRequests(1));
        // A reader that awaits the next event and is then abandoned.
        auto first = runTask(stream.next());
        ASSERT_EQ(first, ModelDownloadEvent(ModelDownload::Started{}));
        CancellationSource readerGone;
        auto pending = stream.next(readerGone.token());
        QTimer::singleShot(50, [&] { readerGone.cancel(); });
        runTask(std::move(pending));
    }
    QDeadlineTimer deadline(5000);
    while (!downloader.activeDownloads().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());
    EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
}

TEST_F(ModelDownloaderTest, AFourthConcurrentDownloadIsRefusedAndOneVariantNeverRunsTwice)
{
    for (const QString &path : {kTinyPath, kSmallPath, kMediumPath})
        hub.route("GET", path, HttpReply::hang());
    auto downloader = makeDownloader(30000);
    std::vector<ModelDownloadStream> running;
    for (int i = 0; i < 2; ++i)
        running.push_back(downloader.download(entry(i)));

    // A second download of a running variant is refused, not started twice.
    auto twice = runTask(collect(downloader.download(entry(0))));
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_TRUE(std::get<ModelDownload::Failed>(twice[0]).message.contains("already downloading"));

    running.push_back(downloader.download(entry(2)));
    EXPECT_EQ(downloader.activeDownloads().size(), 3);
    auto refused = runTask(collect(downloader.download(entry(3))));
    EXPECT_EQ(refused, std::vector<ModelDownloadEvent>{ModelDownload::Failed{QStringLiteral("over-cap")}});
    EXPECT_EQ(downloader.activeDownloads().size(), 3);

    for (const QString &id : downloader.activeDownloads())
        downloader.cancel(id);
    for (auto &stream : running)
        EXPECT_EQ(runTask(collect(stream)).back(), ModelDownloadEvent(ModelDownload::Cancelled{}));
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());
}

TEST_F(ModelDownloaderTest, UnknownVariantIsRefused)
{
    auto downloader = makeDownloader();
    ModelCatalogEntry unknown{QStringLiteral("../../etc"), QStringLiteral("Evil"), 1, {}, false};
    const auto events = runTask(collect(downloader.download(unknown)));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ModelDownload::Failed>(events[0]));
    EXPECT_EQ(hub.requestCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(root()));
}

TEST(FakeModelDownloader, SimulatesFiveStepsAndCreatesNothing)
{
    FakeModelDownloader downloader(std::chrono::milliseconds(100));
    const auto events = runTask(collect(downloader.download(tiny())));
    const QString folder = QDir::tempPath() + QStringLiteral("/fake-models/openai_whisper-tiny.en");
    const std::vector<ModelDownloadEvent> expected{ModelDownload::Started{},
                                                   ModelDownload::Progress{0.2},
                                                   ModelDownload::Progress{0.4},
                                                   ModelDownload::Progress{0.6},
                                                   ModelDownload::Progress{0.8},
                                                   ModelDownload::Progress{1.0},
                                                   ModelDownload::Completed{QUrl::fromLocalFile(folder)}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(FakeModelDownloader, CancelEndsWithCancelled)
{
    FakeModelDownloader downloader(std::chrono::seconds(10));
    auto stream = downloader.download(tiny());
    EXPECT_EQ(downloader.activeDownloads(), QStringList{tiny().variantID});
    QTimer::singleShot(20, [&] { downloader.cancel(tiny().variantID); });
    const auto events = runTask(collect(stream), std::chrono::seconds(2));
    EXPECT_EQ(events, (std::vector<ModelDownloadEvent>{ModelDownload::Started{}, ModelDownload::Cancelled{}}));
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());
}
