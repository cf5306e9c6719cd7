// A meeting captured through the booted production container: the launcher
// starts the two-track recorder on a private sound server while espeak-ng
// speech plays into the virtual microphone and the speakers, the shell's stop
// control ends it, and the container's transcription service stores the
// transcript with the on-device engine over a generated model. The store file
// is read back by a second reader.
//
// A meeting of two voices goes through a speech server of the user's own
// instead (the custom server, which speaks the OpenAI transcription format)
// on the loopback: its answer gives each turn a segment, so the stored
// transcript and the meeting page can be held to both speakers.

#include "Corvane/App/AppBoot.h"
#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/Pipeline/PipelineFactory.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Corvane/Screens/Meeting/MeetingDetailViewModel.h"
#include "FreshDataHome.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Capture/CaptureHarness.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingSidecar.h"
#include "Transcription/Selection/CloudSTTEngineSelector.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "support/HttpTestServer.h"
#include "support/SessionKeyringEntry.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

#include <QFile>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

class MeetingCaptureEndToEnd : public CaptureTest
{
};

struct Turn
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
};

// Where a track is heard on the recording's time line: from the first to the
// last tenth of a second above the digital silence of a null sink.
std::optional<Turn> heardIn(const QString &trackPath, double trackStartSeconds)
{
    const auto samples = decodeAudio(trackPath);
    if (!samples)
        return std::nullopt;
    constexpr double frame = 0.1;
    const double length = double(samples->size()) / 44100.0;
    std::optional<double> first;
    double last = 0;
    for (double at = 0; at + frame <= length; at += frame) {
        if (rmsBetween(*samples, at, at + frame) > 0.01) {
            if (!first)
                first = at;
            last = at + frame;
        }
    }
    if (!first)
        return std::nullopt;
    return Turn{trackStartSeconds + *first, trackStartSeconds + last, {}};
}

// The custom server's verbose_json answer with one segment per turn.
nlohmann::ordered_json verboseAnswer(const std::vector<Turn> &turns)
{
    auto segments = nlohmann::ordered_json::array();
    QStringList texts;
    for (const Turn &turn : turns) {
        segments.push_back({{"id", segments.size()},
                            {"start", turn.startSeconds},
                            {"end", turn.endSeconds},
                            {"text", turn.text.toStdString()}});
        texts << turn.text;
    }
    return {{"task", "transcribe"},
            {"language", "english"},
            {"duration", turns.empty() ? 0.0 : turns.back().endSeconds},
            {"text", texts.join(QLatin1Char(' ')).toStdString()},
            {"segments", segments}};
}

// The content of the multipart form's part named `name`; empty when absent.
QByteArray formPart(const RecordedRequest &request, const QByteArray &name)
{
    const QByteArray type = request.header("content-type");
    const QByteArray marker = "boundary=";
    const qsizetype at = type.indexOf(marker);
    if (at < 0)
        return {};
    const QByteArray delimiter = "\r\n--" + type.mid(at + marker.size());
    // The body opens with the first delimiter, less its line break.
    const QByteArray body = "\r\n" + request.body;
    for (qsizetype start = body.indexOf(delimiter); start >= 0;) {
        const qsizetype headers = start + delimiter.size() + 2;
        const qsizetype next = body.indexOf(delimiter, headers);
        const qsizetype content = body.indexOf("\r\n\r\n", headers);
        if (next < 0 || content < 0 || content > next)
            return {};
        if (body.mid(headers, content - headers).contains("name=\"" + name + "\""))
            return body.mid(content + 4, next - content - 4);
        start = next;
    }
    return {};
}

TEST_F(MeetingCaptureEndToEnd, AMeetingStartedThroughTheLauncherIsTranscribedIntoTheStore)
{
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    FreshDataHome home;
    TestUserDefaults settings;
    settings->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    const auto spoken = speech(QStringLiteral("Good morning everyone, the quarterly numbers look strong this time."),
                               QStringLiteral("turn"));
    ASSERT_GT(spoken.second, 0.5);

    AppBoot boot([&settings] { return AppServices::production(*settings); });
    boot.start();
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 60s));
    const auto services = boot.services();
    ASSERT_TRUE(services);
    const QString models = services->transcription.modelsRoot.toLocalFile();
    makeWhisperTestModelFolder(models, QStringLiteral("tiny.en"));
    runTask(services->transcription.modelStore->registerModel(
        ModelCatalogEntry{QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"), 39, {}, false},
        QUrl::fromLocalFile(models + QStringLiteral("/tiny.en"))));

    // Started the way an answered notification or the sidebar starts it.
    runTask(services->lifecycle.meetingCaptureLauncher->launchCapture(
                {QStringLiteral("us.zoom.Zoom"), QStringLiteral("Quarterly review"), QStringLiteral("zoom"),
                 std::nullopt, std::nullopt}),
            30s);
    auto &active = *services->recording.activeRecordings;
    ASSERT_TRUE(waitUntil([&] { return active.hasActiveMeetings(); }, 10s));
    spinFor(500ms);
    playInto(spoken.first, microphone.feedSinkName);
    playInto(spoken.first, PulseFixture::defaultSink());
    spinFor(300ms);
    ASSERT_TRUE(active.onStopMeeting);
    active.onStopMeeting();

    auto &context = services->persistence.modelContainer->mainContext();
    const auto transcribed = [&] {
        const auto rows = context.fetch<Recording>();
        return rows.size() == 1 && !rows[0]->transcriptionPending() && rows[0]->transcript();
    };
    ASSERT_TRUE(waitUntil(transcribed, 180s));
    ASSERT_TRUE(waitUntil([&] { return services->lifecycle.meetingTranscription->isIdle(); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return active.recordings().isEmpty(); }, 10s));

    const auto reader = ModelContainerFactory::makePersistentContainer();
    const auto rows = reader->mainContext().fetch<Recording>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->source(), RecordingSource::mixed);
    EXPECT_FALSE(rows[0]->transcriptionPending());
    ASSERT_TRUE(rows[0]->transcript());
    EXPECT_EQ(reader->mainContext().fetchCount<Transcript>(), 1);
    EXPECT_GT(rows[0]->durationSeconds(), spoken.second);
}

TEST_F(MeetingCaptureEndToEnd, AMeetingOfTwoVoicesTranscribedInTheCloudHasBothSpeakers)
{
    FreshDataHome home;
    TestUserDefaults settings;
    settings->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    // Two sentences a turn: enough of each voice for the diarizer to tell
    // them apart.
    const QString ownText = QStringLiteral("Good morning everyone. Thank you for joining the quarterly planning "
                                           "meeting today, we have a lot to cover.");
    const QString remoteText = QStringLiteral("Thanks. The remote office closed three new contracts this month and "
                                              "the pipeline for next quarter looks strong.");
    const auto own = speech(ownText, QStringLiteral("own"), QStringLiteral("en-us+m3"));
    const auto remote = speech(remoteText, QStringLiteral("remote"), QStringLiteral("en-us+f4"));
    ASSERT_GT(own.second, 0.5);
    ASSERT_GT(remote.second, 0.5);

    // The server answers with the turns the test reads off the tracks once
    // the capture is over, before anything is sent.
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    std::vector<Turn> turns;
    server.route("POST", QStringLiteral("/v1/audio/transcriptions"),
                 [&turns](const RecordedRequest &) { return HttpReply::json(verboseAnswer(turns)); });
    // The server's address where the cloud settings keep it.
    SessionKeyringEntry address(CredentialKey::cloudSTTCustomServerURL);
    address.write(server.url().toString());

    AppBoot boot([&settings] { return AppServices::production(*settings); });
    boot.start();
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 60s));
    const auto services = boot.services();
    ASSERT_TRUE(services);

    runTask(services->lifecycle.meetingCaptureLauncher->launchCapture(
                {QStringLiteral("us.zoom.Zoom"), QStringLiteral("Two voices"), QStringLiteral("zoom"), std::nullopt,
                 std::nullopt}),
            30s);
    auto &active = *services->recording.activeRecordings;
    ASSERT_TRUE(waitUntil([&] { return active.hasActiveMeetings(); }, 10s));
    // The container's service transcribes every finished meeting with the
    // batch engine selector, which offers only the on-device engine; this
    // capture is handed to the cloud engine below instead.
    services->lifecycle.meetingTranscription->stop();
    spinFor(500ms);
    playInto(own.first, microphone.feedSinkName);
    spinFor(1500ms); // a pause between the turns
    playInto(remote.first, PulseFixture::defaultSink());
    spinFor(300ms);
    ASSERT_TRUE(active.onStopMeeting);
    active.onStopMeeting();

    auto &context = services->persistence.modelContainer->mainContext();
    // The row is stored as the capture starts; its length is set once the
    // capture has finished both tracks and their sidecar.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto rows = context.fetch<Recording>();
            return rows.size() == 1 && rows.front()->durationSeconds() > 0;
        },
        30s));
    const auto row = context.fetch<Recording>().front();
    ASSERT_TRUE(row->transcriptionPending());
    ASSERT_TRUE(row->meeting());
    const auto sidecar = RecordingSidecar::path(*row, AppPaths::recordingsDir());
    ASSERT_TRUE(sidecar);
    const auto metadata = MixedRecordingMetadata::read(*sidecar);
    const auto micTrack = metadata.track(AudioSource::microphone);
    const auto systemTrack = metadata.track(AudioSource::systemAudio);
    ASSERT_TRUE(micTrack && systemTrack);
    auto ownTurn = heardIn(*metadata.trackPath(AudioSource::microphone), micTrack->startSeconds);
    auto remoteTurn = heardIn(*metadata.trackPath(AudioSource::systemAudio), systemTrack->startSeconds);
    ASSERT_TRUE(ownTurn) << "the microphone track is silent";
    ASSERT_TRUE(remoteTurn) << "the system-audio track is silent";
    ASSERT_LT(ownTurn->endSeconds, remoteTurn->startSeconds) << "the turns overlap";
    ownTurn->text = ownText;
    remoteTurn->text = remoteText;
    turns = {*ownTurn, *remoteTurn};

    std::shared_ptr<TranscriptionEngine> engine = runTask(CloudSTTEngineSelector::selectEngine(
        CloudSTTProvider::customServer, services->ai.credentialStore,
        std::make_shared<HttpSession>(HttpSession::Configuration{})));
    ASSERT_TRUE(engine) << "the custom server is not configured";
    const auto pipeline = services->lifecycle.pipelines->makeCapturePipeline();
    MixedRequest request;
    request.sidecarURL = QUrl::fromLocalFile(*sidecar);
    request.title = row->meeting()->title();
    request.engine = engine;
    request.engineID = QStringLiteral("custom-server");
    request.recordingID = row->persistentModelID();
    runTask(pipeline->transcribeMixed(std::move(request)), 120s);
    ASSERT_EQ(pipeline->status().kind, PipelineStatus::Kind::completed) << describe(pipeline->status()).toStdString();

    // What was sent is the meeting's audio: both turns, mixed into one file.
    const auto sent = server.requests(QStringLiteral("/v1/audio/transcriptions"));
    ASSERT_EQ(sent.size(), 1);
    const QByteArray upload = formPart(sent.first(), "file");
    ASSERT_FALSE(upload.isEmpty());
    EXPECT_EQ(formPart(sent.first(), "response_format"), "verbose_json");
    const QString uploaded = dir.filePath(QStringLiteral("uploaded.m4a"));
    {
        QFile file(uploaded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(upload);
    }
    const auto mixed = decodeAudio(uploaded);
    ASSERT_TRUE(mixed) << "the upload is not audio";
    EXPECT_GT(rmsBetween(*mixed, ownTurn->startSeconds, ownTurn->endSeconds), 0.01);
    EXPECT_GT(rmsBetween(*mixed, remoteTurn->startSeconds, remoteTurn->endSeconds), 0.01);

    const auto reader = ModelContainerFactory::makePersistentContainer();
    const auto rows = reader->mainContext().fetch<Recording>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->source(), RecordingSource::mixed);
    EXPECT_FALSE(rows[0]->transcriptionPending());
    const auto transcript = rows[0]->transcript();
    ASSERT_TRUE(transcript);
    auto segments = transcript->segments();
    std::ranges::sort(segments, {}, [](const auto &segment) { return segment->startSeconds(); });
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->text(), ownText);
    EXPECT_EQ(segments[0]->audioSource(), AudioSource::microphone);
    EXPECT_EQ(segments[1]->text(), remoteText);
    EXPECT_EQ(segments[1]->audioSource(), AudioSource::systemAudio);
    const auto ownSpeaker = segments[0]->speaker();
    const auto remoteSpeaker = segments[1]->speaker();
    ASSERT_TRUE(ownSpeaker);
    ASSERT_TRUE(remoteSpeaker);
    EXPECT_NE(ownSpeaker->id(), remoteSpeaker->id())
        << "both turns went to " << ownSpeaker->name().toStdString();

    // The meeting's page lists both.
    MeetingDetailViewModel page({reader->mainContext(), *settings}, rows[0]->meeting()->persistentModelID());
    ASSERT_TRUE(waitUntil([&] { return page.isLoaded(); }, 10s));
    QStringList names;
    for (int index = 0; index < page.speakers()->count(); ++index)
        names << page.speakers()->value(index, "name").toString();
    names.sort();
    QStringList expected{ownSpeaker->name(), remoteSpeaker->name()};
    expected.sort();
    EXPECT_EQ(names, expected);

    // The pipeline's detached hooks (summary, embeddings, then the waveform)
    // still work on the container after the run returns. The test ends once
    // the last of them has stored the waveform, so none resumes after the
    // container is gone.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto stored = context.fetch<Recording>();
            return stored.size() == 1 && stored.front()->waveformPeaks().has_value();
        },
        60s));
}

} // namespace
