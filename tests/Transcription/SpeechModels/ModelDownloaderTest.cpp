/*
 * Runs the model downloaders against a local test hub and checks the events they report, the files
 * they leave and the requests they send. A typical test sets a route on the hub, starts a
 * download, gathers its events until the stream ends, then compares the models folder with what
 * should be there. The routes, the temporary folder and the network session are shared through one
 * fixture, so a test that loops over cases clears the routes and wipes the folder between them.
 * Bytes gather in a staging area and reach the variant's own folder only once they pass the
 * checks, which is why so many tests list both places. The rest covers the speed estimate, the
 * fake downloader and the resume note used on its own.
 */
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/TransferRate.h"

#include "Platform/Http/HttpProxyRoute.h"
#include "Transcription/SpeechModels/ModelDownloadPart.h"

#include "support/FolderEntries.h"
#include "support/HttpTestProxy.h"
#include "support/HttpTestServer.h"
#include "ModelFiles.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include "Platform/Http/HttpSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString kTinyPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin");
const QString kSmallPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-small.en.bin");
const QString kMediumPath = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-medium.en.bin");

// The lookup is bounds checked, so a catalog with fewer entries than a test asks for ends in an
// exception instead of a read past the end.
const ModelCatalogEntry &catalogEntry(int index)
{
    return curatedCatalog().at(std::size_t(index));
}
// The tiny model as the catalog has it (about 78 MB).
const ModelCatalogEntry &catalogTiny()
{
    return catalogEntry(0);
}
// The same, sized like the fake files these hubs answer (up to a few
// megabytes): a file that no hash vouches for is installed only when its
// size is near the catalog's.
const ModelCatalogEntry &tiny()
{
    // Built once on first use and kept for the whole run, so the returned reference stays valid.
    // It is a copy, so the real catalog entry keeps its own size for the tests that need it.
    static const ModelCatalogEntry sized = [] {
        ModelCatalogEntry entry = catalogTiny();
        entry.sizeMB = 1;
        return entry;
    }();
    return sized;
}

// Reads until next() yields no event, which happens after the closing one (completed, failed or
// cancelled). The stream is taken by value so that it lives in the coroutine's own frame while the
// coroutine is suspended.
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
    // A fatal failure here keeps the test body from running, so no test goes on with a hub that is
    // not listening.
    void SetUp() override { ASSERT_TRUE(hub.listen()); }

    // Each call gives a fresh downloader over the same folder and session, so calling it twice in
    // a test stands for restarting the app. The session is read at the time of the call: a test
    // that replaces it must do so first. A short stall time makes a silent hub fail quickly, a
    // long one keeps downloads running.
    LocalWhisperModelDownloader makeDownloader(int stallMs = 2000)
    {
        return LocalWhisperModelDownloader(network, hub.url(), QUrl::fromLocalFile(root()),
                                           LocalWhisperModelDownloader::Options{stallMs});
    }
    // A subfolder that the fixture does not create, so a test can tell that a refused download did
    // not even make the models folder.
    QString root() const { return dir.path() + QStringLiteral("/Models"); }
    QString tinyFolder() const { return root() + QStringLiteral("/openai_whisper-tiny.en"); }

    // The download ended installed with exactly `model`, or (`installed`
    // false) refused for its checksum.
    void expectInstalledOrRefusedForItsChecksum(const std::vector<ModelDownloadEvent> &events, bool installed,
                                               const QByteArray &model) const
    {
        // Guards the back() calls below. A fatal assertion leaves only this helper, and the
        // calling test goes on with its next statement.
        ASSERT_FALSE(events.empty());
        if (installed) {
            EXPECT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
            EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
            return;
        }
        // The message is compared in full because a failure for another reason, such as the size
        // or the form of the file, must not count as the checksum having decided.
        const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->message,
                  QStringLiteral("The downloaded ggml-tiny.en.bin is not usable: its checksum does not match."));
    }

    // Members are destroyed in reverse order: the session goes first, then the hub, and the folder
    // last, after everything that could still write into it.
    TempDir dir;
    HttpTestServer hub;
    std::shared_ptr<HttpSession> network = LocalWhisperModelDownloader::makeSession();
};

} // namespace

TEST_F(ModelDownloaderTest, InstallsTheVariantWithProgress)
{
    // 3 MiB is more than the catalog entry's 1 MB but within the margin the downloader allows, so
    // with no hash listed the file is still accepted.
    const QByteArray model = fakeGgmlBytes(3 * 1024 * 1024);
    hub.route("GET", kTinyPath, HttpReply::raw(200, model));
    auto downloader = makeDownloader();

    const auto events = runTask(collect(downloader.download(tiny())));

    // At least the start, one progress event and the end. The loop below relies on this to have
    // something between the first and the last event.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), ModelDownloadEvent(ModelDownload::Started{}));
    EXPECT_EQ(events.back(), ModelDownloadEvent(ModelDownload::Completed{QUrl::fromLocalFile(tinyFolder())}));
    double last = 0.0;
    // Everything between the first and last event must be progress that never goes back. Writing
    // the bound as i + 1 < size avoids subtracting from an unsigned size.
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
    // Qt reports the current user's rights beside the owner's, so those bits are masked out before
    // comparing; any right for the group or others would still show. The folder also needs the
    // execute bit, without which its owner could not enter it.
    EXPECT_EQ(QFileInfo(tinyFolder()).permissions()
                  & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The staging area itself stays after an install, but nothing is left in it: no part, no note
    // and no folder for the variant.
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
    // Each case pairs an answer with a word the message must contain. The first three arrive whole
    // and are refused for what they are; the others break off or stay silent, and must be reported
    // as transfer failures instead of as a bad file.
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
        // Otherwise the route of the previous case would still be registered for the same path.
        hub.clearRoutes();
        hub.route("GET", kTinyPath, c.reply);
        // The hanging case ends only through the stall limit, so 400 ms keeps it short.
        auto downloader = makeDownloader(400);
        const auto events = runTask(collect(downloader.download(tiny())));
        // With two events or more, the first and the last are different ones, so the checks on
        // front() and back() do not look at the same event.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front(), ModelDownloadEvent(ModelDownload::Started{}));
        const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->message.contains(c.messagePart, Qt::CaseInsensitive)) << failed->message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tinyFolder()));
        // At most the bytes of a broken transfer stay, in the staging area.
        for (const QString &entry : folderEntries(root()))
            EXPECT_TRUE(entry.startsWith(QStringLiteral(".staging"))) << entry.toStdString();
        // Staging may keep the bytes under the .part name, but the model's final name must not
        // appear there for a file that failed.
        EXPECT_FALSE(QFileInfo::exists(root() + "/.staging/openai_whisper-tiny.en/ggml-tiny.en.bin"));
        EXPECT_TRUE(downloader.activeDownloads().isEmpty());
        // A broken case may leave a part behind, and the next case would then start with a resume
        // instead of a plain request.
        LocalWhisperModelDownloader::wipeIfExists(root());
    }
}

// The hub's listing gives each large file's SHA-256; a finished download is
// compared with it, and a hub that lists none leaves only the form check.
TEST_F(ModelDownloaderTest, TheListedChecksumDecidesWhetherTheFileIsInstalled)
{
    const QByteArray model = fakeGgmlBytes(128 * 1024);
    const QByteArray modelHash = QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex();
    // The first entry is another file without a hash, so the lookup has to go by file name. The
    // listed size of 1 does not fit the 131072 bytes sent, and the matching cases still install:
    // the hash decides, not this size.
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
    // A well-formed hash that differs refuses the file. A listing that is missing, has no hash,
    // has a malformed one or cannot be parsed counts as no hash at all, and the file is then
    // judged by its form and size. Capitals make no difference to the comparison.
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
        expectInstalledOrRefusedForItsChecksum(events, c.installed, model);
        // A file with the wrong hash is thrown away completely. Unlike the bytes of a broken
        // transfer, it would be no use to a later resume.
        if (!c.installed) {
            EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
        }
    }
    // The listing is asked with the hashes in it.
    const auto asked = hub.requests(QStringLiteral("/api/models/ggerganov/whisper.cpp"));
    ASSERT_FALSE(asked.isEmpty());
    // The request must carry blobs=true, or the listing would come without the hashes this check
    // depends on.
    EXPECT_EQ(asked.back().query.queryItemValue(QStringLiteral("blobs")), QStringLiteral("true"));
}

TEST_F(ModelDownloaderTest, FailedRedownloadKeepsTheWorkingInstallAndASuccessfulOneReplacesIt)
{
    // The old file has 1000 bytes and the new one 2000, so the comparisons below can tell which of
    // the two is installed.
    const QByteArray installed = fakeGgmlBytes(1000);
    ASSERT_TRUE(writeBytes(tinyFolder() + "/ggml-tiny.en.bin", installed));
    auto downloader = makeDownloader();

    // These few bytes arrive completely but do not have the form of a model. The refusal has to
    // come before the installed folder is touched.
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
    // After the replacement no backup of the old model and no staged copy remain beside the new
    // one.
    EXPECT_EQ(folderEntries(root()),
              QStringList({".staging", "openai_whisper-tiny.en", "openai_whisper-tiny.en/ggml-tiny.en.bin"}));
}

// A hub's answer to a request for `model`: the range it asks for when
// `ranges` (206, with Content-Range and an ETag), else the whole file (200);
// cut after `most` bytes of the body although its length was announced.
HttpReply hubAnswer(const QByteArray &model, const RecordedRequest &request, bool ranges, qint64 most,
                    const QByteArray &etag = "\"v1\"")
{
    // Stays 0 when there is no range, when ranges are off or when the number cannot be parsed, and
    // the answer is then a plain 200 with the whole file.
    qint64 first = 0;
    const QByteArray range = request.header("range");
    // Only the open-ended form is understood. For "bytes=131072-", 13 characters long, mid(6, 6)
    // gives "131072".
    if (ranges && range.startsWith("bytes=") && range.endsWith('-'))
        first = range.mid(6, range.size() - 7).toLongLong();
    const QByteArray body = model.mid(first);
    // The last position in Content-Range is inclusive, hence size - 1. For 307200 bytes resumed at
    // 131072 the header reads "bytes 131072-307199/307200".
    QByteArray head = first > 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(first)
            + '-' + QByteArray::number(model.size() - 1) + '/' + QByteArray::number(model.size()) + "\r\n"
                                : QByteArray("HTTP/1.1 200 OK\r\n");
    // The length announced is that of the whole remaining body, even when less is sent below. This
    // is how the receiver can tell that the transfer broke off.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nETag: " + etag
        + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n";
    // The cut counts from the start of this answer's body, not of the file, so a resumed answer
    // can bring up to that many further bytes. A limit beyond the body sends it all.
    return HttpReply::wire({head, body.left(most)});
}

TEST_F(ModelDownloaderTest, ABrokenTransferResumesWhereItStopped)
{
    // 307200 bytes at 131072 per answer take three requests, starting at 0, 131072 and 262144; the
    // last brings the remaining 45056.
    const QByteArray model = fakeGgmlBytes(300 * 1024);
    const QByteArray sha = QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex();
    // With the hash listed, completion also proves that the three pieces were joined in the right
    // order and without overlap.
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
    // If-Range carries the validator from the first answer, so a hub whose file has changed sends
    // the whole new file instead of a tail that does not fit.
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
    // The first answer stops at 102400 bytes. The second ignores the range and sends all 262144
    // with status 200, so the kept bytes have to be dropped first; appending would give a file of
    // 364544 bytes.
    hub.route("GET", kTinyPath, [&](const RecordedRequest &request) {
        return hubAnswer(model, request, false, answered++ == 0 ? 100 * 1024 : model.size());
    });
    auto downloader = makeDownloader();
    const auto events = runTask(collect(downloader.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    // The whole file once, never a whole file after a partial one.
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    ASSERT_EQ(hub.requests(kTinyPath).size(), 2);
    // The downloader did ask to resume. It was the hub's 200 that made it start over, not a
    // decision taken beforehand.
    EXPECT_EQ(hub.requests(kTinyPath).at(1).header("range"), "bytes=102400-");
}

TEST_F(ModelDownloaderTest, TheBytesSoFarSurviveTheAppBeingQuitAndStartedAgain)
{
    const QByteArray model = fakeGgmlBytes(1024 * 1024);
    // Captured by reference in the route, so raising it later changes how the same route answers.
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
        // Four requests, although each of them brought 65536 new bytes: progress does not buy the
        // download further attempts.
        EXPECT_EQ(hub.requests(kTinyPath).size(), 4);
    }
    // Nothing where the loader looks; the bytes so far in the staging area.
    EXPECT_FALSE(QFileInfo::exists(tinyFolder()));
    // All four pieces were appended to the same part: 4 * 65536 = 262144 bytes, which is also the
    // offset the restarted download must ask for.
    EXPECT_EQ(QFileInfo(part).size(), 4 * most);

    // Started again, with a hub that now sends it all.
    most = model.size();
    // A new downloader knows nothing from memory, so the resume below can rest only on the part
    // and the note found in the staging area.
    auto restarted = makeDownloader();
    const auto events = runTask(collect(restarted.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    // Four requests from before the restart and a single one after it: nothing was fetched again
    // from the start.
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
    // The changed byte lies at 153600, past the cut at 102400, so the kept head fits both files.
    // Length and ETag are the same too, which leaves the hash as the one thing that can notice the
    // mix.
    other[150 * 1024] = char(other[150 * 1024] ^ 0x5a);
    const QByteArray sha = QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex();
    hub.route("GET", QStringLiteral("/api/models/ggerganov/whisper.cpp"),
              HttpReply::json(nlohmann::ordered_json{
                  {"siblings", {{{"rfilename", "ggml-tiny.en.bin"}, {"lfs", {{"sha256", sha.toStdString()}}}}}}}));
    // Counts the answers, so that the first comes from the listed model and later ones from the
    // other file.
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
    // The mixed part is removed as well. If it stayed, the next attempt would build on the same
    // wrong bytes.
    EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
}

TEST(TransferRate, SpeedAndTimeLeftFollowTheLastSeconds)
{
    using namespace std::chrono_literals;
    // Times are passed in rather than read from a clock, so the test is exact and waits for
    // nothing.
    const auto t0 = TransferRate::Clock::time_point{} + 100s;
    TransferRate rate(2s);
    // With nothing recorded the speed is zero and there is no time left to give, rather than a
    // division by zero.
    EXPECT_EQ(rate.bytesPerSecond(t0), 0.0);
    EXPECT_FALSE(rate.secondsFor(1000, t0));
    rate.add(1000, t0);
    rate.add(1000, t0 + 500ms);
    rate.add(1000, t0 + 1000ms);
    // While less than the 2 s window has passed, the bytes are divided by the time since the first
    // one: 3000 bytes in 1 s. The 6000 bytes asked about below then need 2 s.
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(t0 + 1000ms), 3000.0);
    EXPECT_DOUBLE_EQ(*rate.secondsFor(6000, t0 + 1000ms), 2.0);
    // Older bytes leave the window: a stall shows as a falling speed.
    rate.add(500, t0 + 3000ms);
    // The window now reaches from 1 s to 3 s. The 1000 bytes right at its edge still count, and
    // with the new 500 that makes 1500 bytes over 2 s, or 750 per second.
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(t0 + 3000ms), 750.0);
    // Adding zero bytes moves time on without data. All earlier bytes have left the window, so the
    // speed is zero and no time left can be given.
    rate.add(0, t0 + 10s);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(t0 + 10s), 0.0);
    EXPECT_FALSE(rate.secondsFor(10, t0 + 10s));
}

TEST_F(ModelDownloaderTest, CancelMidTransferLeavesNoFolders)
{
    // 200 chunks at 20 ms each would take about 4 s, so the cancel after 150 ms falls well inside
    // the transfer.
    std::vector<QByteArray> chunks(200, fakeGgmlBytes(1024));
    hub.route("GET", kTinyPath, HttpReply::events(chunks, 20ms));
    auto downloader = makeDownloader();
    auto stream = downloader.download(tiny());
    // The request reaches the hub although nobody has read from the stream yet: a download does
    // not wait for its consumer.
    ASSERT_TRUE(hub.waitForRequests(1));
    QTimer::singleShot(150, [&] { downloader.cancel(tiny().variantID); });
    const auto events = runTask(collect(stream));
    // The start and the cancellation, with no progress event between them for this answer.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), ModelDownloadEvent(ModelDownload::Cancelled{}));
    // A cancel discards the bytes so far, unlike a broken transfer, which keeps its part for a
    // resume.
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
        // The stream lives in this inner block only. When it ends, the last reader is gone and the
        // downloader has to notice by itself, since nobody calls cancel().
        auto stream = downloader.download(tiny());
        ASSERT_TRUE(hub.waitForRequests(1));
        // A reader that awaits the next event and is then abandoned.
        auto first = runTask(stream.next());
        ASSERT_EQ(first, ModelDownloadEvent(ModelDownload::Started{}));
        // Must stay alive until the timer below has fired, as its callback refers to it. runTask()
        // turns the event loop until the abandoned wait ends, which is what lets the timer fire.
        CancellationSource readerGone;
        auto pending = stream.next(readerGone.token());
        QTimer::singleShot(50, [&] { readerGone.cancel(); });
        runTask(std::move(pending));
    }
    // The cancellation finishes later, through the event loop, so the test keeps processing events
    // until the download is gone, for at most 5 s.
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
    // The hub never answers these requests, and the stall limit of 30 s is far beyond the length
    // of the test, so every started download keeps its place until it is cancelled.
    auto downloader = makeDownloader(30000);
    std::vector<ModelDownloadStream> running;
    for (int i = 0; i < 2; ++i)
        running.push_back(downloader.download(catalogEntry(i)));

    // A second download of a running variant is refused, not started twice.
    auto twice = runTask(collect(downloader.download(catalogEntry(0))));
    // A refused download reports its failure as the single event, without a start before it.
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_TRUE(std::get<ModelDownload::Failed>(twice[0]).message.contains("already downloading"));

    // The third download still fits, so the refused duplicate did not use up a place.
    running.push_back(downloader.download(catalogEntry(2)));
    EXPECT_EQ(downloader.activeDownloads().size(), 3);
    auto refused = runTask(collect(downloader.download(catalogEntry(3))));
    // The message here is the bare word "over-cap" and not a sentence, so code that reacts to this
    // text depends on it staying exactly the same.
    EXPECT_EQ(refused, std::vector<ModelDownloadEvent>{ModelDownload::Failed{QStringLiteral("over-cap")}});
    EXPECT_EQ(downloader.activeDownloads().size(), 3);

    for (const QString &id : downloader.activeDownloads())
        downloader.cancel(id);
    // Cancelling does not close a stream without a word: each one still delivers the cancellation
    // as its last event.
    for (auto &stream : running)
        EXPECT_EQ(runTask(collect(stream)).back(), ModelDownloadEvent(ModelDownload::Cancelled{}));
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());
}

TEST_F(ModelDownloaderTest, UnknownVariantIsRefused)
{
    auto downloader = makeDownloader();
    // The identifier contains path steps that would lead out of the models folder if it were used
    // as a folder name. It is refused before any request is sent and before any folder is made, as
    // the checks below show.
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
    // The fake only names this folder in its closing event. The last check makes sure that it did
    // not create it.
    const QString folder = QDir::tempPath() + QStringLiteral("/fake-models/openai_whisper-tiny.en");
    // The whole sequence is compared, so an extra, missing or reordered step fails the test as
    // well.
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
    // The simulated download is set to 10 s while the wait below is limited to 2 s, so passing
    // shows that a cancel interrupts the delay.
    FakeModelDownloader downloader(std::chrono::seconds(10));
    auto stream = downloader.download(tiny());
    // The variant counts as active as soon as download() returns, before any event has been read.
    EXPECT_EQ(downloader.activeDownloads(), QStringList{tiny().variantID});
    QTimer::singleShot(20, [&] { downloader.cancel(tiny().variantID); });
    const auto events = runTask(collect(stream), std::chrono::seconds(2));
    EXPECT_EQ(events, (std::vector<ModelDownloadEvent>{ModelDownload::Started{}, ModelDownload::Cancelled{}}));
    EXPECT_TRUE(downloader.activeDownloads().isEmpty());
}

namespace {

// Gives 64 lower-case hex digits, the form in which the hub's headers name a hash.
QByteArray sha256Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What a person keeps in a folder of their own, to see whether anything
// touched it.
struct UserFolder
{
    // The non-fatal check is used because a fatal one returns from the function, which a
    // constructor does not allow.
    explicit UserFolder(const QString &path)
        : path(path)
    {
        EXPECT_TRUE(writeBytes(path + "/thesis.txt", "my thesis"));
    }
    // Both checks are needed: the listing shows a file that was added or removed through a link to
    // the folder, and the content shows a write through a link to the file.
    void expectUntouched() const
    {
        EXPECT_EQ(folderEntries(path), QStringList{"thesis.txt"});
        EXPECT_EQ(readBytes(path + "/thesis.txt"), "my thesis");
    }
    QString path;
};

} // namespace

// A link in the staging area (the area itself, the variant's folder, the
// note, the part) is removed as a link: the folder or file it points at is
// never emptied or written, and the model lands in the models folder.
TEST_F(ModelDownloaderTest, ALinkInTheStagingAreaIsRemovedNeverFollowed)
{
    const QByteArray model = fakeGgmlBytes(256 * 1024);
    const QString staging = root() + "/.staging";
    const QString variant = staging + "/openai_whisper-tiny.en";
    struct Case
    {
        const char *name;
        QString link;           // made a link to the user's folder (or its file)
        bool toFile = false;    // to the user's file rather than the folder
        bool keptPart = false;  // a part beside it, as an earlier transfer leaves
    };
    // The last two links point at the user's file and not the folder, since a note or a part is
    // opened as a file. The note's case also has a real part of 1000 bytes beside it, so the state
    // looks like an interrupted transfer.
    const std::vector<Case> cases{
        {"the staging area", staging},
        {"the variant's folder", variant},
        {"the note", variant + "/download.json", true, true},
        {"the part", variant + "/ggml-tiny.en.bin.part", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalWhisperModelDownloader::wipeIfExists(root());
        // The position in the vector numbers the folders, giving each case its own. They lie
        // beside the models folder, so wiping that one does not remove them. The loop must take
        // its cases by reference for this subtraction to work.
        const UserFolder user(dir.path() + "/Documents-" + QString::number(&c - cases.data()));
        // Makes just the folders above the link. The link's own path has to stay free, or creating
        // the link would fail.
        QDir().mkpath(QFileInfo(c.link).path());
        if (c.keptPart) {
            ASSERT_TRUE(writeBytes(variant + "/ggml-tiny.en.bin.part", model.left(1000)));
        }
        ASSERT_TRUE(QFile::link(c.toFile ? user.path + "/thesis.txt" : user.path, c.link));
        hub.clearRoutes();
        hub.route("GET", kTinyPath, HttpReply::raw(200, model));

        auto downloader = makeDownloader();
        const auto events = runTask(collect(downloader.download(tiny())));
        ASSERT_FALSE(events.empty());
        EXPECT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
        EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
        user.expectUntouched();
        // The download has to end with a real staging folder. For the first case this shows that
        // the link was replaced and not merely left unused.
        EXPECT_FALSE(QFileInfo(staging).isSymLink());
    }
}

// The note is replaced, never written through a link to another file.
TEST_F(ModelDownloaderTest, TheNoteReplacesALinkInsteadOfWritingThroughIt)
{
    const UserFolder user(dir.path() + "/Documents");
    const QString variant = root() + "/.staging/openai_whisper-tiny.en";
    ASSERT_TRUE(QDir().mkpath(variant));
    ASSERT_TRUE(QFile::link(user.path + "/thesis.txt", variant + "/download.json"));
    // Uses the part directly, without a hub or a downloader, so that writing the note is the one
    // thing tested.
    ModelDownloadPart part(variant, QStringLiteral("ggml-tiny.en.bin"));
    ASSERT_TRUE(part.open(ModelDownloadPart::Note{QStringLiteral("http://hub/x"), QStringLiteral("\"v1\""), 10}, false))
        << part.errorString().toStdString();
    // Closed before the files are looked at, so nothing is still held back in a buffer.
    part.close();
    user.expectUntouched();
    EXPECT_FALSE(QFileInfo(variant + "/download.json").isSymLink());
    // Reading would also succeed through a link, so this check means something only together with
    // the one above: the address must be in a regular file at the note's own path.
    EXPECT_TRUE(readBytes(variant + "/download.json").contains("http://hub/x"));
}

// A note that is no small regular file (a FIFO nobody writes, a link to a
// device without end, a huge file) is not read: the download starts afresh
// at once, and nothing waits on it.
TEST_F(ModelDownloaderTest, ANoteThatIsNoSmallFileIsNeverWaitedOn)
{
    const QByteArray model = fakeGgmlBytes(64 * 1024);
    const QString variant = root() + "/.staging/openai_whisper-tiny.en";
    const QString note = variant + "/download.json";
    struct Case
    {
        const char *name;
        std::function<bool()> make;
    };
    // Each of these traps a plain read in its own way: opening a FIFO waits for a writer,
    // /dev/zero never reaches an end, and the large file would be pulled into memory whole.
    const std::vector<Case> cases{
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(note).constData(), 0600) == 0; }},
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), note); }},
        {"a huge file",
         [&] {
             QFile file(note);
             // Growing the file by resize sets its length to 256 MiB without the test having to
             // write that much data.
             return file.open(QIODevice::WriteOnly) && file.resize(qint64(256) * 1024 * 1024);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalWhisperModelDownloader::wipeIfExists(root());
        // Has to come first, because writing the part also creates the variant's folder, in which
        // the note is then made.
        ASSERT_TRUE(writeBytes(variant + "/ggml-tiny.en.bin.part", model.left(1000)));
        ASSERT_TRUE(c.make());
        hub.clearRoutes();
        hub.route("GET", kTinyPath, HttpReply::raw(200, model));
        // Should the note be read as before, something must end the wait:
        // a writer that opens the FIFO and goes once the test has given up.
        std::atomic<bool> unblocked = false;
        std::unique_ptr<QThread> rescuer(QThread::create([&] {
            // Longer than the 4 s allowed below, so the thread steps in only after the download
            // has already missed its limit.
            QThread::sleep(5);
            // True for the FIFO alone: the huge file is a regular file and the link to the device
            // is a link. If the download has removed or replaced the note by then, there is
            // nothing to do.
            if (QFileInfo(note).exists() && !QFileInfo(note).isFile() && !QFileInfo(note).isSymLink()) {
                // Opening a FIFO for writing without blocking fails when nobody has it open for
                // reading. Success therefore means that a reader was stuck, and closing the
                // descriptor again lets it see the end of the file.
                const int fd = ::open(QFile::encodeName(note).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    unblocked = true;
                    ::close(fd);
                }
            }
        }));
        rescuer->start();
        QElapsedTimer clock;
        clock.start();
        auto downloader = makeDownloader();
        const auto events = runTask(collect(downloader.download(tiny())), std::chrono::seconds(30));
        // The real limit of the test. The 30 s given to runTask() merely keep a stuck download
        // from holding up the whole run.
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_FALSE(unblocked);
        ASSERT_FALSE(events.empty());
        EXPECT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
        EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
        // The first request asked for the whole file.
        EXPECT_FALSE(hub.requests(kTinyPath).constLast().hasHeader("range"));
        // The thread refers to locals of this loop, and a QThread must not be destroyed while it
        // runs, so each case waits for it to finish.
        rescuer->wait();
    }
}

// A resumed answer whose tail is not known to continue the kept bytes
// (another validator, no total, another total, less than the rest, a kept
// part as long as the whole file) makes the download start from nothing:
// what is installed is always one whole file.
TEST_F(ModelDownloaderTest, ATailThatMayNotContinueTheKeptBytesStartsTheFileAgain)
{
    const QByteArray model = fakeGgmlBytes(300 * 1024);
    QByteArray changed = model;
    // The differing byte at 204800 lies beyond the cut at 102400. A tail of this file joined to
    // the kept head would have the right length and one wrong byte.
    changed[200 * 1024] = char(changed[200 * 1024] ^ 0x5a);
    constexpr qint64 kCut = 100 * 1024;
    const QByteArray n = QByteArray::number(model.size());
    // Range, announced length and body are given separately, so that a case can make them
    // contradict each other.
    const auto tail = [&](const QByteArray &range, qint64 length, const QByteArray &etag, const QByteArray &body) {
        return HttpReply::wire({"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + range
                                    + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nETag: " + etag
                                    + "\r\nConnection: close\r\n\r\n",
                                body});
    };
    const QByteArray rest = changed.mid(kCut);
    // Reads "102400-307199/", and each case adds the total it wants to claim.
    const QByteArray restRange = QByteArray::number(kCut) + '-' + QByteArray::number(model.size() - 1) + '/';
    struct Case
    {
        const char *name;
        HttpReply resumed;
    };
    // No hash is listed in this test, so the headers and the length alone must give the mismatch
    // away. The larger total claims 311296 bytes for a file first announced with 307200, and the
    // last case announces 102400 bytes where 204800 are still needed.
    const std::vector<Case> cases{
        {"another validator", tail(restRange + n, rest.size(), "\"v2\"", rest)},
        {"an unknown total", tail(QByteArray::number(kCut) + '-' + QByteArray::number(model.size() - 1) + "/*",
                                  rest.size(), "\"v1\"", rest)},
        {"a larger total", tail(restRange + QByteArray::number(model.size() + 4096), rest.size() + 4096, "\"v1\"",
                                rest + QByteArray(4096, 'x'))},
        {"less than the rest", tail(restRange + n, rest.size() / 2, "\"v1\"", rest.left(rest.size() / 2))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalWhisperModelDownloader::wipeIfExists(root());
        hub.clearRoutes();
        // The hub's log is read from this point on, so requests of earlier cases are not counted
        // for this one.
        const qsizetype before = hub.requests(kTinyPath).size();
        int answered = 0;
        hub.route("GET", kTinyPath, [&](const RecordedRequest &request) {
            ++answered;
            // Whatever asks for a range gets the doubtful tail. A request without one gets the
            // true file, cut short the first time and whole after that.
            if (request.hasHeader("range"))
                return c.resumed;
            return hubAnswer(model, request, false, answered == 1 ? kCut : model.size());
        });
        auto downloader = makeDownloader();
        const auto events = runTask(collect(downloader.download(tiny())));
        ASSERT_FALSE(events.empty());
        ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
        // Compared as a plain condition, so a failure prints this short text instead of two files
        // of 300 KiB.
        EXPECT_TRUE(readBytes(tinyFolder() + "/ggml-tiny.en.bin") == model) << "a file made of two";
        const auto asked = hub.requests(kTinyPath).mid(before);
        // The broken request, the resume whose answer was rejected, and a fresh one without a
        // range.
        ASSERT_EQ(asked.size(), 3);
        EXPECT_TRUE(asked.at(1).hasHeader("range"));
        EXPECT_FALSE(asked.at(2).hasHeader("range"));
    }

    // A part as long as the whole file, left by an earlier transfer of
    // another file of that size: nothing is resumed from it.
    LocalWhisperModelDownloader::wipeIfExists(root());
    const QString variant = root() + "/.staging/openai_whisper-tiny.en";
    ASSERT_TRUE(writeBytes(variant + "/ggml-tiny.en.bin.part", changed));
    // Opened with the same address, validator and size the hub will give, and with the bytes kept,
    // so the note fits perfectly. Only the length of the part, equal to the whole file, shows that
    // nothing is left to resume.
    ModelDownloadPart kept(variant, QStringLiteral("ggml-tiny.en.bin"));
    ASSERT_TRUE(kept.open(ModelDownloadPart::Note{hub.url(kTinyPath).toString(), QStringLiteral("\"v1\""),
                                                  qint64(model.size())},
                          true));
    kept.close();
    hub.clearRoutes();
    hub.route("GET", kTinyPath, [&](const RecordedRequest &request) {
        return hubAnswer(model, request, true, model.size());
    });
    auto downloader = makeDownloader();
    const auto events = runTask(collect(downloader.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    EXPECT_TRUE(readBytes(tinyFolder() + "/ggml-tiny.en.bin") == model);
    EXPECT_FALSE(hub.requests(kTinyPath).constLast().hasHeader("range"));
}

// Without a hash to compare with, the catalog's size decides: a whole
// answer far smaller than the model (its length cut short by something on
// the way) is not installed. An answer longer than the model can be, or
// without end, is cut off at the catalog's size and a margin.
TEST_F(ModelDownloaderTest, TheCatalogsSizeBoundsWhatIsInstalledAndWhatIsFetched)
{
    // The form is valid and the transfer is complete, so the form check alone would accept these
    // 1000 bytes. The real catalog entry of about 78 MB is what refuses them.
    const QByteArray model = fakeGgmlBytes(1000);
    hub.route("GET", kTinyPath, HttpReply::raw(200, model));
    auto downloader = makeDownloader();
    auto events = runTask(collect(downloader.download(catalogTiny())));
    auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message,
              QStringLiteral("The downloaded ggml-tiny.en.bin is not usable: its size is far from the model's."));
    EXPECT_EQ(folderEntries(root()), QStringList{".staging"});

    struct Case
    {
        const char *name;
        HttpReply reply;
    };
    // The first answer has to be stopped while its bytes are being counted. The second sends just
    // 65536 bytes, so the refusal must come from the length it announces, and it must not be
    // reported as a broken transfer.
    const std::vector<Case> cases{
        // 25 MB where tiny() allows about 9.6.
        {"without end", HttpReply::events(std::vector<QByteArray>(400, fakeGgmlBytes(64 * 1024)), 0ms)},
        {"a length larger than the model",
         HttpReply::wire({"HTTP/1.1 200 OK\r\nContent-Length: 50000000000\r\nConnection: close\r\n\r\n",
                          fakeGgmlBytes(64 * 1024)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalWhisperModelDownloader::wipeIfExists(root());
        hub.clearRoutes();
        hub.route("GET", kTinyPath, c.reply);
        events = runTask(collect(downloader.download(tiny())), std::chrono::seconds(60));
        failed = std::get_if<ModelDownload::Failed>(&events.back());
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->message,
                  QStringLiteral("The downloaded ggml-tiny.en.bin is not usable: the hub sent more than the model's "
                                 "size."));
        // Nothing of an oversized answer is kept, so a later attempt has no part to resume from.
        EXPECT_EQ(folderEntries(root()), QStringList{".staging"});
    }
}

// The hub's answer for the file names its SHA-256 (X-Linked-Etag on the
// answer that redirects to the storage, or an ETag that is a SHA-256): with
// the listing refused, that hash still decides, and the model installs.
TEST_F(ModelDownloaderTest, WithTheListingRefusedTheFilesOwnAnswerGivesItsHash)
{
    const QByteArray model = fakeGgmlBytes(128 * 1024);
    const QByteArray sha = sha256Of(model);
    const QString storagePath = QStringLiteral("/storage/ggml-tiny.en.bin");
    // The redirect carries the hash in X-Linked-Etag and, beside it, a weak ETag that is no hash.
    // The right header has to be chosen, and its value remembered while the redirect is followed.
    const auto redirect = [&](const QByteArray &linked) {
        return HttpReply::raw(302, {})
            .withHeader("Location", hub.url(storagePath).toEncoded())
            .withHeader("X-Linked-Etag", '"' + linked + '"')
            .withHeader("ETag", "W/\"41-abc\"");
    };
    struct Case
    {
        const char *name;
        HttpReply file;
        bool installed;
    };
    // The hash is recognised with or without quotes around it and in capitals as well. In the
    // refused cases it has the right form but belongs to another file.
    const std::vector<Case> cases{
        {"X-Linked-Etag on the redirect", redirect(sha), true},
        {"another file's X-Linked-Etag", redirect(QByteArray(64, 'b')), false},
        {"an ETag that is the hash", HttpReply::raw(200, model).withHeader("ETag", '"' + sha.toUpper() + '"'), true},
        {"an ETag of another file", HttpReply::raw(200, model).withHeader("ETag", QByteArray(64, 'c')), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalWhisperModelDownloader::wipeIfExists(root());
        hub.clearRoutes();
        hub.route("GET", QStringLiteral("/api/models/ggerganov/whisper.cpp"), HttpReply::text(403, "Forbidden"));
        hub.route("GET", kTinyPath, c.file);
        // The storage's own ETag is not a SHA-256, so it can neither confirm the file nor take the
        // place of the hash from the redirect.
        hub.route("GET", storagePath, HttpReply::raw(200, model).withHeader("ETag", "\"storage-etag\""));
        auto downloader = makeDownloader();
        // The catalog's own size: only the hash can vouch for this small file.
        const auto events = runTask(collect(downloader.download(catalogTiny())));
        expectInstalledOrRefusedForItsChecksum(events, c.installed, model);
    }
}

// A proxy in front of the hub: the transfer breaks, and the proxy answers the
// resume with 502 while the hub is down. The bytes so far stay (the failure
// says so, for the row's Resume), and once the hub is back the download
// carries on from them.
TEST_F(ModelDownloaderTest, AProxysErrorOnTheResumeKeepsTheBytesForALaterResume)
{
    const QByteArray model = fakeGgmlBytes(512 * 1024);
    constexpr qint64 kCut = 200 * 1024;
    // The first request for the file is cut at 204800 bytes. Any later one is answered to the end,
    // from the offset it asks for.
    hub.route("GET", kTinyPath, [&](const RecordedRequest &request) {
        return hubAnswer(model, request, true, hub.requests(kTinyPath).size() == 1 ? kCut : model.size());
    });
    // Kept so that the hub can come back at the same address, which the downloader was given once
    // and which the kept part is tied to.
    const quint16 hubPort = hub.port();
    // The hub goes down once the first request for the file came.
    bool wentDown = false;
    QObject::connect(&hub, &HttpTestServer::requestReceived, &hub, [&] {
        // The flag makes this happen once. Without it, a request for another path that arrives
        // after the restart, while the file's count is still 1, would take the hub down again.
        if (!wentDown && hub.requests(kTinyPath).size() == 1) {
            wentDown = true;
            // The answer already under way still arrives, as the length of the part below shows;
            // new connections are what fail.
            hub.stopListening();
        }
    });
    HttpTestProxy proxy;
    ASSERT_TRUE(proxy.listen());
    const QByteArray saved = qgetenv("http_proxy");
    // Set before the new session is created below, so that the session finds the proxy in its
    // environment.
    qputenv("http_proxy", proxy.url().toEncoded());
    // Restores the variable even when a fatal assertion leaves the test early, so later tests in
    // the same process do not inherit the proxy.
    struct Restore
    {
        QByteArray value;
        // A null value means that the variable was not set at all, which differs from set but
        // empty, so in that case it is removed instead of being set to nothing.
        ~Restore() { value.isNull() ? qunsetenv("http_proxy") : qputenv("http_proxy", value); }
    } restore{saved};
    HttpSession::Configuration configuration{std::chrono::seconds(5), std::chrono::seconds(60)};
    configuration.maxAnswerBytes = 64 * 1024 * 1024;
    // The hub runs on this machine, and the point of the test is that its requests still pass
    // through the proxy.
    configuration.loopback = HttpProxyRoute::Loopback::ThroughProxy;
    // Takes the place of the fixture's session, and has to come before makeDownloader(), which
    // hands the session on.
    network = std::make_shared<HttpSession>(configuration);

    auto downloader = makeDownloader();
    auto events = runTask(collect(downloader.download(tiny())));
    const auto *failed = std::get_if<ModelDownload::Failed>(&events.back());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, QStringLiteral("The model hub answered HTTP 502 for ggml-tiny.en.bin."));
    // Tells the caller that the kept bytes can be used. The 502 says nothing about the file
    // itself, so it must not cause the part to be thrown away.
    EXPECT_TRUE(failed->resumable);
    const QString part = root() + "/.staging/openai_whisper-tiny.en/ggml-tiny.en.bin.part";
    // Exactly the bytes of the first answer: the body of the proxy's error page was not appended
    // to them.
    EXPECT_EQ(QFileInfo(part).size(), kCut);
    EXPECT_FALSE(QFileInfo::exists(tinyFolder()));

    ASSERT_TRUE(hub.listen(hubPort));
    // The same downloader is used again, so a failed download must also have given up its place
    // for this variant.
    events = runTask(collect(downloader.download(tiny())));
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    EXPECT_EQ(readBytes(tinyFolder() + "/ggml-tiny.en.bin"), model);
    const auto asked = hub.requests(kTinyPath);
    // The hub saw two requests for the file, the broken one and the final resume. The attempts in
    // between ended at the proxy.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(1).header("range"), "bytes=" + QByteArray::number(kCut) + '-');
    // Every request went through the proxy.
    EXPECT_GE(proxy.requests().size(), 3);
}
