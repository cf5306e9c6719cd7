/*
 * Runs the file engine: each transcribe call returns a stream that is drained and checked from
 * Started to its last event. Bad input, a broken model and missing processor modules arrive as
 * Failed after Started, while a dropped reader or a released engine ends the stream with no
 * terminal event. The pipeline is loaded by the first run that needs it, or adopted from a
 * prewarmed handle, and then shared by later runs; a failed load is not kept, so the next run
 * tries again. Test audio comes from synthesised speech and from ffmpeg and sox, which must be
 * installed.
 */
#include "Platform/Speech/SpeechCpuBackend.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/Contracts/EventStreamReader.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/OnDevice/OnDeviceTestSupport.h"
#include "support/WavWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Kind = TranscriptionEvent::Kind;

namespace {

// Supplies engines on the fixture's working model; tests that need another folder construct the
// engine themselves.
class LocalWhisperTranscriptionEngineTest : public OnDeviceEngineTest
{
protected:
    std::unique_ptr<LocalWhisperTranscriptionEngine> makeEngine(std::optional<PrewarmedKitHandle> kit = std::nullopt)
    {
        return std::make_unique<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(folder), QStringLiteral("tiny.en"),
                                                                 std::move(kit), config());
    }
};

} // namespace

// Checks the position of every event, not just which kinds occur.
TEST_F(LocalWhisperTranscriptionEngineTest, TranscribesSpokenAudioWithEventsInOrder)
{
    const QString wav = spoken(QStringLiteral("hello world, this is the meeting"));
    ASSERT_FALSE(wav.isEmpty());
    auto engine = makeEngine();
    const auto events = readAll(engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s);

    // Started, Completed and at least one event between them; the loop below relies on the first
    // and last being those two.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.front(), TranscriptionEvent::started());
    // started, then progress reports (always 0) while decoding, then the segments, then completed.
    const auto kinds = kindsOf(events);
    // Is -1 when no segment was emitted, in which case the loop expects progress throughout. For
    // Started, Progress, Progress, SegmentEmitted, Completed it is 3, so entries 1 and 2 must be
    // progress and entry 3 a segment.
    const int firstSegment = int(kinds.indexOf(Kind::SegmentEmitted));
    // Leaves out the first and last event, which are checked on their own.
    for (int i = 1; i < events.size() - 1; ++i) {
        if (firstSegment < 0 || i < firstSegment)
            EXPECT_EQ(events[i], TranscriptionEvent::progress(0)) << i;
        else
            EXPECT_EQ(kinds[i], Kind::SegmentEmitted) << i;
    }
    EXPECT_TRUE(kinds.contains(Kind::Progress));
    const auto *completed = events.back().as<TranscriptionEvent::Completed>();
    ASSERT_NE(completed, nullptr) << describe(events.back()).toStdString();
    EXPECT_EQ(completed->result.language, QStringLiteral("en"));
    EXPECT_EQ(completed->result.modelName, QStringLiteral("tiny.en"));
    // The result repeats the emitted segments exactly, so a reader may use either.
    EXPECT_EQ(completed->result.segments, emittedSegments(events));
    EXPECT_FALSE(completed->result.segments.isEmpty()) << "the test model decodes nonsense, but some";
}

// Encodes the same speech in two ways and expects the engine to decode both.
TEST_F(LocalWhisperTranscriptionEngineTest, TranscribesRecordingsInTheFormatsTheAppWrites)
{
    // The recorder writes AAC in .m4a; imports bring WAV, MP3 and others.
    const QString wav = spoken(QStringLiteral("the meeting starts now, hello world"));
    ASSERT_FALSE(wav.isEmpty());
    // The second entry forces two channels at 48 kHz, so that file has to be mixed down and
    // resampled before decoding.
    const std::vector<std::pair<QString, QStringList>> formats = {
        {QStringLiteral("speech.m4a"), {"-c:a", "aac", "-b:a", "64k"}},
        {QStringLiteral("speech-stereo-48k.mp3"), {"-ac", "2", "-ar", "48000", "-c:a", "libmp3lame"}},
    };
    auto engine = makeEngine();
    for (const auto &[name, codec] : formats) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        QProcess ffmpeg;
        // The codec arguments follow the input and so apply to the output file. The -y flag
        // overwrites without asking, which would otherwise leave the process waiting for an
        // answer.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-loglevel", "error", "-i", wav} + codec + QStringList{"-y", path});
        // The wait also returns false when ffmpeg cannot be started, so a missing tool fails here
        // and not later in the engine.
        ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0)
            << ffmpeg.readAllStandardError().toStdString();
        const auto events = readAll(engine->transcribe(QUrl::fromLocalFile(path), std::nullopt), 60s);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.front(), TranscriptionEvent::started());
        const auto *completed = events.back().as<TranscriptionEvent::Completed>();
        ASSERT_NE(completed, nullptr) << describe(events.back()).toStdString();
        EXPECT_EQ(completed->result.segments, emittedSegments(events));
        EXPECT_FALSE(completed->result.segments.isEmpty());
    }
}

// Each input fails for its own reason, and the message has to name that reason.
TEST_F(LocalWhisperTranscriptionEngineTest, BadInputFailsWithAClearMessage)
{
    // A text file named like audio, an empty file, a video without sound, and a missing file.
    QFile text(dir.filePath(QStringLiteral("notes.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("These are meeting notes, not audio.\n");
    text.close();
    // Opening for writing and closing again leaves a file of zero bytes.
    QFile empty(dir.filePath(QStringLiteral("empty.m4a")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString silentVideo = dir.filePath(QStringLiteral("silent.mp4"));
    QProcess ffmpeg;
    // Generates one second of plain colour with a video stream only, so the container is valid but
    // holds no sound.
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {"-loglevel", "error", "-f", "lavfi", "-i", "color=c=black:s=32x32:d=1", "-c:v", "mpeg4", "-y", silentVideo});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();

    // A few samples declaring 1 Hz: 16 000 output samples per input sample.
    const QString oneHertz = dir.filePath(QStringLiteral("one-hertz.wav"));
    // 200,000 samples at 1 Hz claim about 55 hours. At 16,000 output samples each that would be
    // 3.2 billion samples from a file of roughly 400 kB, so the rate has to be refused.
    ASSERT_TRUE(writeWav(oneHertz, std::vector<int16_t>(200000, 1000), 1));

    struct Case
    {
        const char *name;
        QString path;
        QString messageContains;
    };
    const std::vector<Case> cases = {
        {"missing", dir.filePath(QStringLiteral("gone.wav")), QStringLiteral("does not exist")},
        {"declares 1 Hz", oneHertz, QStringLiteral("sample rate of 1 Hz")},
        {"text", text.fileName(), QStringLiteral("not audio")},
        {"empty", empty.fileName(), QStringLiteral("not audio")},
        {"no audio track", silentVideo, QStringLiteral("no audio track")},
    };
    // One engine serves all cases, so a failed run must not disturb the next.
    auto engine = makeEngine();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto events = readAll(engine->transcribe(QUrl::fromLocalFile(c.path), std::nullopt), 30s);
        // Even a missing file gives Started first, because the input is examined as part of the
        // run.
        ASSERT_EQ(kindsOf(events), (QList<Kind>{Kind::Started, Kind::Failed}));
        const QString message = events.back().as<TranscriptionEvent::Failed>()->message;
        EXPECT_TRUE(message.contains(c.messageContains)) << message.toStdString();
    }
    EXPECT_TRUE(QFile::exists(text.fileName())) << "a failed run never touches the input";
}

// The broken model is replaced under the same path, and the same engine object must recover.
TEST_F(LocalWhisperTranscriptionEngineTest, AMissingOrBrokenModelFailsAndTheNextRunRetries)
{
    const QString wav = spoken(QStringLiteral("hello"));
    const QString brokenFolder = dir.filePath(QStringLiteral("broken"));
    QDir().mkpath(brokenFolder);
    QFile model(QDir(brokenFolder).filePath(QStringLiteral("ggml-tiny.en.bin")));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // Only 68 bytes in total, far too few for a model.
    model.write(QByteArray("lmgg", 4) + QByteArray(64, '\x01'));
    model.close();

    LocalWhisperTranscriptionEngine engine(QUrl::fromLocalFile(brokenFolder), QStringLiteral("tiny.en"), std::nullopt,
                                           config(brokenFolder));
    auto events = readAll(engine.transcribe(QUrl::fromLocalFile(wav), std::nullopt));
    ASSERT_EQ(kindsOf(events), (QList<Kind>{Kind::Started, Kind::Failed}));
    EXPECT_FALSE(events.back().as<TranscriptionEvent::Failed>()->message.isEmpty());
    // Nothing is kept from the failed load, which is what makes the next run load again.
    EXPECT_EQ(engine.pipeline(), nullptr);

    // Repaired in place: the next run loads again and succeeds.
    QFile::remove(model.fileName());
    // QFile::copy does not overwrite an existing file, so the broken one had to be removed first.
    ASSERT_TRUE(QFile::copy(SpeechPipeline::modelFileIn(folder), model.fileName()));
    events = readAll(engine.transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s);
    EXPECT_EQ(events.back().kind(), Kind::Completed) << describe(events.back()).toStdString();
}

// Points the backend search at an empty folder, then restores it and runs the same engine again.
TEST_F(LocalWhisperTranscriptionEngineTest, WithoutProcessorModulesARunFailsWithAMessageNotACrash)
{
    const QString wav = spoken(QStringLiteral("hello"));
    // The search folders are a static setting. This guard resets them even when an assertion
    // leaves the test early, so later tests are not affected.
    struct Restore
    {
        ~Restore() { SpeechCpuBackend::setSearchFolders({}); }
    } restore;
    const QString empty = dir.filePath(QStringLiteral("no-modules"));
    QDir().mkpath(empty);
    // Has to happen before the run, as the modules are looked up while the pipeline loads.
    SpeechCpuBackend::setSearchFolders({empty});

    auto engine = makeEngine();
    auto events = readAll(engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt));
    ASSERT_EQ(kindsOf(events), (QList<Kind>{Kind::Started, Kind::Failed}));
    const QString message = events.back().as<TranscriptionEvent::Failed>()->message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The on-device speech engine cannot run: its processor modules "
                                                  "are missing")))
        << message.toStdString();
    // The message names the folder that was searched, which tells the user where the modules were
    // expected.
    EXPECT_TRUE(message.contains(empty)) << message.toStdString();
    EXPECT_EQ(engine->pipeline(), nullptr);

    // With the modules back, the next run picks one, says which, and succeeds.
    LogCapture logs;
    // An empty list brings the default search back.
    SpeechCpuBackend::setSearchFolders({});
    events = readAll(engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s);
    EXPECT_EQ(events.back().kind(), Kind::Completed) << describe(events.back()).toStdString();
    const QStringList chosen = logs.linesContaining(QStringLiteral("Speech engine: CPU backend "));
    // Capturing began after the failed run, so this one line belongs to the successful load.
    ASSERT_EQ(chosen.size(), 1) << logs.lines().join(u'\n').toStdString();
    EXPECT_TRUE(chosen.front().contains(SpeechCpuBackend::ensureLoaded().name)) << chosen.front().toStdString();
}

// Cancelling the reader has to reach the decoder, not just stop delivery.
TEST_F(LocalWhisperTranscriptionEngineTest, DroppingTheStreamMidDecodeStopsIt)
{
    // Two minutes of audio: decoding it would take many windows.
    const QString wav = dir.filePath(QStringLiteral("long.wav"));
    QProcess sox;
    // Mono noise at 16 kHz for 120 seconds, 1,920,000 samples, so plenty of decoding remains when
    // the first progress report arrives.
    sox.start(QStringLiteral("sox"), {"-n", "-r", "16000", "-c", "1", wav, "synth", "120", "pinknoise", "vol", "0.3"});
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0) << sox.readAllStandardError().toStdString();

    LogCapture logs;
    auto engine = makeEngine();
    auto stream = engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt);
    CancellationSource stopReading;
    // Stop listening at the first progress report, i.e. while the decoder runs.
    const auto seen = runTask(
        [](TranscriptionEventStream s, CancellationSource stop) -> QCoro::Task<QList<TranscriptionEvent>> {
            // The lambda captures nothing and takes the stream and the cancellation source by
            // value, so the coroutine frame owns all it needs after the temporary lambda is gone.
            QList<TranscriptionEvent> events;
            // Once the token is cancelled the next read comes back empty, which ends this loop
            // although the run has not finished.
            while (auto e = co_await s.next(stop.token())) {
                events.append(*e);
                if (e->kind() == Kind::Progress)
                    stop.cancel();
            }
            co_return events;
        }(stream, stopReading),
        60s);
    // Exactly one progress report: the cancellation takes effect before another event can be read.
    EXPECT_EQ(kindsOf(seen), (QList<Kind>{Kind::Started, Kind::Progress}));

    // The run winds down through the library's abort hook: the stream ends
    // with no terminal event.
    ASSERT_TRUE(waitUntil([&] { return stream.isFinished(); }, 60s));
    // Reads what is left after the reader quit; there may be more progress, but no Completed or
    // Failed.
    for (const auto &e : readAll(stream))
        EXPECT_FALSE(e.isTerminal()) << describe(e).toStdString();
    // The cancellation is logged once.
    EXPECT_EQ(logs.linesContaining(QStringLiteral("transcribe cancelled")).size(), 1);
}

// Needs no audio, since promptTokens is a static function that works on a tokenizer alone.
TEST_F(LocalWhisperTranscriptionEngineTest, VocabularyBecomesOrdinaryPromptTokens)
{
    const auto pipeline = SpeechPipeline::loadBlocking(config());
    // A reference into the pipeline, which must stay alive while the tokenizer is used.
    const SpeechTokenizer &tokenizer = *pipeline->tokenizer();
    // " hello", then the end-of-text id (dropped: special), then " world".
    EXPECT_EQ(LocalWhisperTranscriptionEngine::promptTokens(tokenizer, QStringLiteral("hello endoftext world")),
              (QList<int>{256, 257}));
    // The space goes in front; the prefix itself is not trimmed.
    EXPECT_EQ(LocalWhisperTranscriptionEngine::promptTokens(tokenizer, QStringLiteral("x ")),
              (QList<int>{' ', 'x', ' '}));
}

// Changing the prefix affects later runs only; one already started keeps the value it began with.
TEST_F(LocalWhisperTranscriptionEngineTest, PromptPrefixIsReadWhenARunStarts)
{
    const QString wav = spoken(QStringLiteral("hello"));
    auto engine = makeEngine();
    struct Case
    {
        // No value and an empty string both mean no prompt, so neither writes a log line.
        std::optional<QString> prefix;
        QStringList expectedLines;
    };
    // The last case logs 2 tokens for three words, because the special one is dropped.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("hello endoftext world"), {QStringLiteral("Decoder prompt prefix: <private> (2 tokens)")}},
    };
    for (const auto &c : cases) {
        // A fresh capture for each case keeps the lines of earlier runs out of the comparison.
        LogCapture logs;
        engine->setPromptPrefix(c.prefix);
        auto stream = engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt);
        // Set after transcribe returned but before any event is read. A run that looked at the
        // prefix late would log a line in the first two cases and a different token count in the
        // third.
        engine->setPromptPrefix(QStringLiteral("changed later, not used by the run above"));
        const auto events = readAll(stream, 60s);
        EXPECT_EQ(events.back().kind(), Kind::Completed);
        // The log gives the number of tokens and hides the text, as vocabulary may hold private
        // names.
        EXPECT_EQ(logs.linesContaining(QStringLiteral("Decoder prompt prefix")), c.expectedLines)
            << c.prefix.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(LocalWhisperTranscriptionEngineTest, APrewarmedPipelineIsAdoptedWithoutLoading)
{
    const QString wav = spoken(QStringLiteral("hello"));
    auto kit = SpeechPipeline::loadBlocking(config());
    // Taken after the kit was loaded, so any increase from here on comes from the engine.
    const int loads = SpeechPipeline::loadCount();
    // The folder the engine would load from does not exist: only the handle can serve.
    LocalWhisperTranscriptionEngine engine(QUrl::fromLocalFile(dir.filePath(QStringLiteral("elsewhere"))),
                                           QStringLiteral("tiny.en"),
                                           PrewarmedKitHandle{kit, QUrl::fromLocalFile(folder)});
    // The handle is adopted at construction, before any run.
    EXPECT_EQ(engine.pipeline(), kit);
    const auto events = readAll(engine.transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s);
    EXPECT_EQ(events.back().kind(), Kind::Completed);
    EXPECT_EQ(SpeechPipeline::loadCount(), loads);
    EXPECT_EQ(engine.pipeline(), kit) << "the engine keeps the pipeline after a run";
    // A second run works from the same pipeline, since the engine's own folder could not supply
    // one.
    EXPECT_EQ(readAll(engine.transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s).back().kind(), Kind::Completed);
}

// Two runs that both find no pipeline must share a single load.
TEST_F(LocalWhisperTranscriptionEngineTest, ConcurrentFirstRunsLoadTheModelOnce)
{
    const QString wav = spoken(QStringLiteral("hello"));
    auto engine = makeEngine();
    // The engine was built without a handle, so its first run has to load.
    const int loads = SpeechPipeline::loadCount();
    // Both runs are started before either stream is read, so the second one asks for the model
    // while the first is still loading it.
    auto first = engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt);
    auto second = engine->transcribe(QUrl::fromLocalFile(wav), QStringLiteral("en"));
    EXPECT_EQ(readAll(first, 60s).back().kind(), Kind::Completed);
    EXPECT_EQ(readAll(second, 60s).back().kind(), Kind::Completed);
    // One load for two runs; separate loads would make it two.
    EXPECT_EQ(SpeechPipeline::loadCount(), loads + 1);
}

// A stream may outlive its engine and must still come to an end, or its reader would wait forever.
TEST_F(LocalWhisperTranscriptionEngineTest, ReleasingTheEngineEndsItsRunsWithoutAResult)
{
    const QString wav = spoken(QStringLiteral("hello world"));
    auto engine = makeEngine();
    auto stream = engine->transcribe(QUrl::fromLocalFile(wav), std::nullopt);
    // Destroys the engine straight after the start, while the run is in flight.
    engine.reset();
    const auto events = readAll(stream, 60s);
    ASSERT_FALSE(events.isEmpty());
    // Started was already queued and is still delivered after the release.
    EXPECT_EQ(events.front(), TranscriptionEvent::started());
    for (const auto &e : events)
        EXPECT_FALSE(e.isTerminal()) << describe(e).toStdString();
}

// Unlike the streaming engine, which refuses such a model, this one gives up the prompt and still
// transcribes.
TEST_F(LocalWhisperTranscriptionEngineTest, AVocabularyWithoutATokenizerIsSkippedAndTheRunGoesOn)
{
    const QString noTokenizer = dir.filePath(QStringLiteral("odd"));
    WhisperTestModelOptions options;
    // Yields a model that loads and decodes but has no tokenizer.
    options.spaceToken = false;
    ASSERT_TRUE(writeWhisperTestModel(QDir(noTokenizer).filePath(QStringLiteral("ggml-odd.bin")), options));
    const QString wav = spoken(QStringLiteral("hello"));
    LocalWhisperTranscriptionEngine engine(QUrl::fromLocalFile(noTokenizer), QStringLiteral("odd"), std::nullopt,
                                           config(noTokenizer));
    // Without a prefix the tokenizer would not be asked for, and the skip line would not be
    // logged.
    engine.setPromptPrefix(QStringLiteral("Corvane, Kubernetes"));
    LogCapture logs;
    const auto events = readAll(engine.transcribe(QUrl::fromLocalFile(wav), std::nullopt), 60s);
    EXPECT_EQ(events.back().kind(), Kind::Completed) << describe(events.back()).toStdString();
    EXPECT_EQ(
        logs.linesContaining(QStringLiteral("Decoder prompt prefix requested but tokenizer unavailable; skipping."))
            .size(),
        1);
}

// A file cut short of the length it declares (a download broken off) fails
// with the lengths, never as a silent partial success; one that only broke
// off inside its last frame (a stream that declares no length) completes with
// what was there and says it ended early. Whole files carry no warning.
TEST_F(LocalWhisperTranscriptionEngineTest, AFileCutShortFailsOrCompletesWithAWarning)
{
    const QString wav = spoken(QStringLiteral("the meeting starts now, hello world, we talk about the budget"));
    ASSERT_FALSE(wav.isEmpty());
    // Uses EXPECT because a fatal assertion returns without a value and does not compile in a
    // function that returns one.
    const auto encode = [&](const char *name, const QStringList &format) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(runTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"),
                                                                  QStringLiteral("-i"), wav, QStringLiteral("-c:a"),
                                                                  QStringLiteral("aac")}
                                                          + format + QStringList{QStringLiteral("-y"), path}));
        return path;
    };
    // With faststart the index is written ahead of the audio, so the first half of the file still
    // says how long the whole should be.
    const QString m4a = encode("speech.m4a", {QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    // ADTS is a bare sequence of frames with no total, so a cut file looks like a shorter one
    // apart from its broken last frame.
    const QString adts = encode("speech.aac", {QStringLiteral("-f"), QStringLiteral("adts")});
    auto engine = makeEngine();
    for (const QString &whole : {wav, m4a, adts}) {
        SCOPED_TRACE(whole.toStdString());
        QFile in(whole);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // Keeps the original suffix, as in cut-speech.m4a.
        const QString cut = dir.filePath(QStringLiteral("cut-") + QFileInfo(whole).fileName());
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Keeps just over half: 501 bytes of 1,000.
        out.write(bytes.left(bytes.size() / 2 + 1));
        out.close();

        // The uncut file runs first as a control, showing that a warning comes from the cut and
        // not from the format.
        const auto wholeEvents = readAll(engine->transcribe(QUrl::fromLocalFile(whole), std::nullopt), 60s);
        const auto *wholeRun = wholeEvents.back().as<TranscriptionEvent::Completed>();
        ASSERT_NE(wholeRun, nullptr) << describe(wholeEvents.back()).toStdString();
        EXPECT_EQ(wholeRun->result.warning, std::nullopt);

        // Starts after the control run, so the line checked below can only come from the cut file.
        LogCapture logs;
        const auto events = readAll(engine->transcribe(QUrl::fromLocalFile(cut), std::nullopt), 60s);
        // WAV and M4A declare their length and must fail; only the ADTS stream completes with a
        // warning.
        if (whole != adts) {
            const auto *failed = events.back().as<TranscriptionEvent::Failed>();
            ASSERT_NE(failed, nullptr) << describe(events.back()).toStdString();
            EXPECT_TRUE(failed->message.startsWith(QStringLiteral("The audio file ends early: only ")))
                << failed->message.toStdString();
            continue;
        }
        const auto *completed = events.back().as<TranscriptionEvent::Completed>();
        ASSERT_NE(completed, nullptr) << describe(events.back()).toStdString();
        ASSERT_TRUE(completed->result.warning);
        EXPECT_TRUE(completed->result.warning->startsWith(QStringLiteral("The audio file ends early")))
            << completed->result.warning->toStdString();
        EXPECT_TRUE(logs.contains(QStringLiteral("transcribed the first part of a file that ends early")));
    }
}

// A file whose name is not UTF-8 is transcribed where it lies, as the decoder
// opens it: the engine reads the URL's exact bytes.
TEST_F(LocalWhisperTranscriptionEngineTest, ANameThatIsNotUtf8IsTranscribed)
{
    const QString wav = spoken(QStringLiteral("hello world"));
    ASSERT_FALSE(wav.isEmpty());
    // The bytes E9 and FF, as placed here, do not form valid UTF-8, so the name cannot make the
    // round trip through a QString unharmed.
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE9 \xFF take.wav";
    // A hard link gives the same audio a second name without copying it. The raw system call is
    // used because QFile takes its names as QString.
    ASSERT_EQ(::link(QFile::encodeName(wav).constData(), name.constData()), 0);
    // Percent-encoding carries the exact bytes: E9 becomes %E9 and a space %20, while slashes are
    // kept as separators. Building the URL from a local path string would lose them.
    const QUrl url = QUrl::fromEncoded("file://" + name.toPercentEncoding("/"));
    auto engine = makeEngine();
    const auto events = readAll(engine->transcribe(url, std::nullopt), 60s);
    ::unlink(name.constData()); // the temporary folder's clean-up cannot see this name
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.back().as<TranscriptionEvent::Completed>()) << describe(events.back()).toStdString();
}
