// A translation from speech hears what the transcript was made from: for a
// meeting, the mix of its microphone and system tracks on the meeting's time
// line (never one side alone), made for the run and removed after it; for a
// one-source recording, its own file. A meeting whose sidecar or track is gone,
// or whose track is not audio, fails with a reason and stores nothing.
//
// Real parts throughout: tones made with sox and encoded with ffmpeg, a real
// sidecar, a real library file; the speech provider only listens to what it
// is given.
#include "Corvane/Screens/Transcript/TranscriptTranslationViewModel.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationProvider.h"
#include "Translation/TranslationProviderRouter.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/MixedRecordingMetadata.h"
#include "support/AudioProbe.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Listens to the file it is handed while the run lasts and says how long it
// was; translates nothing.
class ListeningProvider final : public TranslationProvider
{
public:
    // One entry for each `translateAudio` call, so the tests can tell both which file was used and
    // how often the provider was asked.
    struct Heard
    {
        QString path;
        // Empty when the file could not be decoded, so a bad file shows up as zero seconds rather
        // than as an exception.
        std::vector<float> samples; // mono, 44.1 kHz
    };

    TranslationProviderKind kind() const override { return TranslationProviderKind::whisperLocal; }
    QList<TranslationLanguage> supportedTargetLanguages() const override { return {TranslationLanguage::english()}; }
    QCoro::Task<QString> translate(QString, std::optional<TranslationLanguage>, TranslationLanguage) override
    {
        // The `co_return` after the throw is never reached, but it makes this function a
        // coroutine, so the error travels through the task to whoever awaits it.
        throw TranslationError::providerUnavailable(QStringLiteral("speech only"));
        co_return QString();
    }
    bool translatesAudio() const override { return true; }
    QCoro::Task<QList<TranslatedSegment>> translateAudio(QString audioPath, std::optional<TranslationLanguage>,
                                                         TranslationLanguage) override
    {
        // Decoded during the call because a mix is deleted after the run; the tests later look at
        // these samples, not at the file.
        const auto samples = decodeAudio(audioPath);
        heard.push_back({audioPath, samples.value_or(std::vector<float>())});
        // Samples over the rate give the length: 132300 samples are 3.0 seconds, and the one
        // segment then reads "Heard 3.0 s".
        const double seconds = samples ? double(samples->size()) / 44100.0 : 0.0;
        co_return QList<TranslatedSegment>{{0, seconds, QStringLiteral("Heard %1 s").arg(seconds, 0, 'f', 1)}};
    }

    std::vector<Heard> heard;
};

class MeetingSpeechTranslation : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Every temporary mix lands here, so the test sees it go.
        previousTmp = qgetenv("TMPDIR");
        // Set before any translation runs. `tmp` is a folder of its own, apart from the tracks and
        // the store in `dir`, so whatever file appears in it was left by the run.
        qputenv("TMPDIR", tmp.toUtf8());
        router.setProvider(TranslationProviderKind::whisperLocal, listener);
    }
    // The test program's own temporary folder again.
    void TearDown() override { qputenv("TMPDIR", previousTmp); }

    // A tone of `seconds` as the recorders write it (AAC in .m4a).
    QString track(const QString &name, double seconds, int frequency)
    {
        // The WAV is only a step on the way and stays in `dir`; the path handed back is that of
        // the encoded .m4a.
        const QString wav = makeTone(dir.filePath(name + QStringLiteral(".wav")), seconds, frequency);
        EXPECT_FALSE(wav.isEmpty()) << "sox is needed";
        return ffmpeg({QStringLiteral("-i"), wav, QStringLiteral("-c:a"), QStringLiteral("aac")},
                      dir.filePath(name + QStringLiteral(".m4a")));
    }

    // A meeting: the microphone speaks for a second at the start, the system
    // track begins two seconds in and lasts a second.
    std::shared_ptr<Transcript> storeMeeting()
    {
        // Both tracks last one second. What places them on the time line is the sidecar below, not
        // the files themselves.
        micPath = track(QStringLiteral("mic"), 1.0, 440);
        systemPath = track(QStringLiteral("system"), 1.0, 880);
        MixedRecordingMetadata metadata;
        metadata.id = QUuid::createUuid();
        metadata.startedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
        // For each source the file name, its start offset and its length, in seconds. The system
        // side runs from 2.0 to 3.0, which makes the meeting 3.0 seconds long with silence between
        // 1.0 and 2.0.
        metadata.sources = {{AudioSource::microphone, QStringLiteral("mic.m4a"), 0, 1.0},
                            {AudioSource::systemAudio, QStringLiteral("system.m4a"), 2.0, 1.0}};
        // Written into the same folder as the tracks, which it names by bare file name.
        sidecarPath = metadata.write(dir.path());
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 3.0,
                                         Bookmark::make(micPath), RecordingSource::mixed, QStringLiteral("Weekly"));
        // The bookmark points at the microphone track alone, so this name is the recording's link
        // to the sidecar and through it to the system track.
        recording->setMixedSidecarFileName(metadata.fileName());
        return storeTranscript(recording);
    }

    std::shared_ptr<Transcript> storeTranscript(const std::shared_ptr<Recording> &recording)
    {
        // The transcript is German, so English is a real translation target for it.
        auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("de"),
                                           QStringLiteral("tiny"), TranscriptStatus::complete);
        transcript->setRecording(recording);
        transcript->setSegments({Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("Guten Morgen.")),
                                 Segment::make(QUuid::createUuid(), 2, 3, QStringLiteral("Hallo zusammen."))});
        // Recording and transcript are saved before the run, and the tests look for the English
        // copy through the same context.
        context.insert(recording);
        context.insert(transcript);
        context.save();
        return transcript;
    }

    std::unique_ptr<TranscriptTranslationViewModel> translate(const std::shared_ptr<Transcript> &transcript)
    {
        // The model works on the fixture's own context, defaults and router, so its results can be
        // checked from outside, and it must not outlive the fixture.
        auto model = std::make_unique<TranscriptTranslationViewModel>(
            TranscriptTranslationViewModel::Services{context, *defaults, routerHandle, nullptr}, transcript);
        // The target has to be chosen before the run; the tests then look the copy up under the
        // same "en".
        model->snapTargetLanguage(QStringLiteral("en"));
        runTask(model->translate(), 60s);
        return model;
    }

    // Lists files only, so a folder left in `tmp` would not be noticed by this check.
    QStringList leftInTmp() const { return QDir(tmp).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    // Declared first because `tmp` and the store's path are built from it. Members are destroyed
    // in reverse order, so the context goes before its container, and both go before the folder
    // they live in.
    TempDir dir;
    QString tmp = dir.makeDir(QStringLiteral("tmp"));
    QByteArray previousTmp;
    QString micPath;
    QString systemPath;
    QString sidecarPath;
    std::unique_ptr<ModelContainer> container = std::make_unique<ModelContainer>(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(dir.filePath(QStringLiteral("store.sqlite"))));
    ModelContext context{*container};
    TestUserDefaults defaults;
    // Shared with the router, which asks it for translations, while the tests keep this handle to
    // read what it heard.
    std::shared_ptr<ListeningProvider> listener = std::make_shared<ListeningProvider>();
    std::shared_ptr<TranslationProviderRouter> routerHandle =
        std::make_shared<TranslationProviderRouter>(*defaults, nullptr, nullptr);
    // A second name for the object behind `routerHandle`; the handle is declared first because
    // this reference binds to it.
    TranslationProviderRouter &router = *routerHandle;
};

} // namespace

TEST_F(MeetingSpeechTranslation, AMeetingIsHeardAsTheMixOfBothSidesOnItsTimeLine)
{
    const auto transcript = storeMeeting();
    // Stops here when the track could not be made, since the audio figures below would then say
    // nothing about the mix.
    ASSERT_FALSE(systemPath.isEmpty());
    const auto model = translate(transcript);

    EXPECT_EQ(model->translationError(), QString());
    // Exactly one file was handed over, so the two sides were not sent one after the other.
    ASSERT_EQ(listener->heard.size(), 1u);
    const auto &heard = listener->heard.front();
    EXPECT_NE(heard.path, micPath) << "one side alone leaves the other side's words out";
    EXPECT_NE(heard.path, systemPath);
    // Three seconds: the microphone, a second of nothing, the system side.
    const double seconds = double(heard.samples.size()) / 44100.0;
    // The length alone tells the mix from either track: one side is about 1 second, and both laid
    // end to end without the gap about 2.
    EXPECT_NEAR(seconds, 3.0, 0.15);
    // The window from 0.2 to 0.8 stays clear of both ends of the tone, so small shifts from
    // encoding do not reach into the measurement.
    EXPECT_GT(rmsBetween(heard.samples, 0.2, 0.8), 0.1) << "the microphone side";
    // The middle of the gap, 0.3 seconds away from either tone. A system track mixed in at 0
    // instead of 2.0 would leave the later window silent.
    EXPECT_LT(rmsBetween(heard.samples, 1.3, 1.7), 0.01) << "the gap before the system track starts";
    EXPECT_GT(rmsBetween(heard.samples, 2.2, 2.8), 0.1) << "the system side, at its offset";

    // The samples above were taken during the run, so they remain usable although the file no
    // longer exists.
    EXPECT_FALSE(QFileInfo::exists(heard.path)) << "the mix is gone after the run";
    EXPECT_EQ(leftInTmp(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(micPath) && QFileInfo::exists(systemPath)) << "the tracks are only read";

    // Looked up by the original transcript's id and the target, which shows that the result was
    // stored and not only held by the model.
    const auto copy = Transcript::translatedCopy(context, transcript->id(), QStringLiteral("en"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->modelName(), QStringLiteral("whisper:translate-en"));
    // The text comes from the listener's own segment, so it proves that the speech path was used
    // and not a translation of the stored German words.
    EXPECT_TRUE(model->translatedText().startsWith(QStringLiteral("Heard "))) << model->translatedText().toStdString();
}

TEST_F(MeetingSpeechTranslation, AOneSourceRecordingIsHeardFromItsOwnFile)
{
    const QString memo = track(QStringLiteral("memo"), 1.5, 440);
    // No sidecar name is set on this recording, unlike the meeting's.
    const auto transcript = storeTranscript(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.5,
                                                            Bookmark::make(memo), RecordingSource::microphone));
    const auto model = translate(transcript);

    EXPECT_EQ(model->translationError(), QString());
    ASSERT_EQ(listener->heard.size(), 1u);
    // The very same path, so no temporary copy is made when there is nothing to mix.
    EXPECT_EQ(listener->heard.front().path, memo);
    EXPECT_TRUE(QFileInfo::exists(memo));
    EXPECT_NE(Transcript::translatedCopy(context, transcript->id(), QStringLiteral("en")), nullptr);
}

TEST_F(MeetingSpeechTranslation, AMeetingWithoutBothTracksFailsWithAReasonAndStoresNothing)
{
    const QString unavailable = QStringLiteral("The recording's audio is not available to translate from speech.");
    const struct
    {
        const char *name;
        // Takes the fixture as an argument because the paths it needs are set only when
        // `storeMeeting` runs.
        std::function<void(MeetingSpeechTranslation &)> damage;
        // Compared with `contains`, as the last case ends in a colon and the cause that follows it
        // is left open.
        QString reason;
    } cases[] = {
        {"system track gone", [](auto &t) { QFile::remove(t.systemPath); }, unavailable},
        {"sidecar gone", [](auto &t) { QFile::remove(t.sidecarPath); }, unavailable},
        {"sidecar not a sidecar", [](auto &t) { t.dir.writeFile(QFileInfo(t.sidecarPath).fileName(), "{}"); },
         unavailable},
        {"system track not audio",
         [](auto &t) { t.dir.writeFile(QStringLiteral("system.m4a"), QByteArray(4096, 'x')); },
         QStringLiteral("The meeting's audio could not be mixed to translate from speech: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so anything heard earlier would otherwise count against
        // this one.
        listener->heard.clear();
        // Makes tracks, sidecar and transcript anew, so each case starts whole and finds no copy
        // belonging to an earlier transcript.
        const auto transcript = storeMeeting();
        // Done after saving, so the stored recording still refers to files that are now gone or
        // unreadable.
        c.damage(*this);
        const auto model = translate(transcript);

        EXPECT_TRUE(model->translationError().contains(c.reason)) << model->translationError().toStdString();
        EXPECT_FALSE(model->hasTranslation());
        // The failure must also end the running state, or the model would look busy for good.
        EXPECT_FALSE(model->isTranslating());
        EXPECT_TRUE(listener->heard.empty()) << "no single track stands in for the meeting";
        EXPECT_EQ(Transcript::translatedCopy(context, transcript->id(), QStringLiteral("en")), nullptr);
        EXPECT_EQ(leftInTmp(), QStringList()) << "a failed mix leaves no file behind";
    }
}
