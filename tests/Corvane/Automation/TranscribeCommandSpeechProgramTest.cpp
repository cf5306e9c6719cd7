// `corvane transcribe` handing speech to the running program, decoded with
// the published Whisper models: held-out English sentences (piper voices)
// as a sound file and as the sound track of a video made here with ffmpeg
// (a test pattern picture), and German and Spanish speech (espeak-ng) with
// the transcription language left to automatic detection. The stored
// transcript holds the words that were said, beside the batch engine's
// reading of the same speech; a foreign one is stored in its own language.
// (The command's refusal while the program is not running is in
// AutomationProgramTest.)
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Models/InstalledModel.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/CorvaneProcess.h"
#include "support/ForeignSpeech.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WavWriter.h"
#include "support/Screens/SpokenSentences.h"

#include <QDBusConnection>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A spoken file handed to the command, with what was said in it and the
// batch engine's figure on that speech.
struct Handed
{
    QString file;
    QString reference;
    WordErrorRate batch;
    QString language; // the stored transcript's
};

// What the library holds for transcript `id` once the program has ended:
// its language and its words in time order.
struct Stored
{
    QString language;
    QString words;
};

Stored storedTranscript(const CorvaneProcess &program, const QString &id)
{
    const UsingProgramFolders folders(program);
    auto container = ModelContainerFactory::makePersistentContainer();
    ModelContext &context = container->mainContext();
    FetchDescriptor<Transcript> byID;
    byID.predicate = Transcript::Keys::id == QUuid::fromString(id);
    const auto found = context.fetch(byID);
    if (found.size() != 1) {
        ADD_FAILURE() << "no stored transcript " << id.toStdString();
        return {};
    }
    auto segments = found.front()->segments();
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    QStringList words;
    for (const auto &segment : segments)
        words << segment->text().trimmed();
    return {found.front()->language(), words.join(QLatin1Char(' '))};
}

// A video of `wav`'s speech: a moving test pattern in H.264 and the speech
// as AAC, in MP4, as a phone or a screen recorder writes it.
bool makeVideo(const QString &wav, const QString &video)
{
    return runTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=15"),
                    QStringLiteral("-i"), wav, QStringLiteral("-shortest"), QStringLiteral("-c:v"),
                    QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                    QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k"),
                    video},
                   120'000);
}

class TranscribeCommandSpeech : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        if (!speechToolsAvailable(true))
            GTEST_SKIP() << "espeak-ng and sox are needed";
        ASSERT_FALSE(corvaneNameIsServed()) << "another Corvane already serves the bus name";
    }

    void TearDown() override
    {
        if (QDBusConnection::sessionBus().isConnected()) {
            EXPECT_TRUE(waitUntil([] { return !corvaneNameIsServed(); }, 15s));
        }
    }

    // The model installed as the default, and the transcription language.
    void install(const QString &variant, SpeechModelLanguages languages, const QString &transcriptionLanguage)
    {
        const UsingProgramFolders folders(program);
        auto container = ModelContainerFactory::makePersistentContainer();
        ModelContext &context = container->mainContext();
        ASSERT_FALSE(
            makeSpeechTestModelFolder(AppPaths::appDataDir() + QStringLiteral("/Models"), variant, languages).isEmpty());
        context.insert(InstalledModel::make(QUuid::createUuid(), variant, QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), variant, std::nullopt, true));
        context.save();
        UserDefaults defaults(UserDefaults::defaultFilePath());
        defaults.setValue(PipelineSettings::transcriptionLanguage, transcriptionLanguage);
    }

    // Each file through the command while the program runs; each stored
    // transcript's words within a word or two of the batch engine's.
    void transcribeEach(const QList<Handed> &files)
    {
        QProcess *app = program.start();
        ASSERT_EQ(waitForSettledState(*app), QStringLiteral("ready")) << app->readAllStandardError().toStdString();
        QStringList ids;
        for (const Handed &handed : files) {
            const auto transcribed = program.run({QStringLiteral("transcribe"), handed.file}, 180s);
            ASSERT_EQ(transcribed.exitCode, 0) << transcribed.standardError.toStdString();
            const QString title = QFileInfo(handed.file).completeBaseName();
            EXPECT_TRUE(transcribed.standardOutput.trimmed().endsWith(QLatin1Char('\t') + title))
                << transcribed.standardOutput.toStdString();
            ids << transcribed.standardOutput.section(QLatin1Char('\t'), 0, 0).trimmed();
        }
        app->terminate();
        ASSERT_TRUE(app->waitForFinished(15'000));

        for (qsizetype i = 0; i < files.size(); ++i) {
            const Handed &handed = files.at(i);
            SCOPED_TRACE(QFileInfo(handed.file).fileName().toStdString());
            const Stored stored = storedTranscript(program, ids.at(i));
            const WordErrorRate wer = WordErrorRate::of(handed.reference, stored.words);
            std::printf("transcribe %s (%s): %s, batch %s\n  %s\n", qPrintable(QFileInfo(handed.file).fileName()),
                        qPrintable(stored.language), qPrintable(wer.summary()), qPrintable(handed.batch.summary()),
                        qPrintable(WordErrorRate::alignment(handed.reference, stored.words)));
            EXPECT_LE(wer.rate(), storedErrorLimit(handed.batch))
                << WordErrorRate::alignment(handed.reference, stored.words).toStdString();
            EXPECT_EQ(stored.language, handed.language);
        }
    }

    TempDir home;
    CorvaneProcess program{QStringLiteral(CORVANE_PROGRAM), home};
};

} // namespace

TEST_F(TranscribeCommandSpeech, ASoundFileAndAVideosSoundTrackAreStoredWithTheWordsSaid)
{
    install(QStringLiteral("tiny.en"), SpeechModelLanguages::English, QStringLiteral("en"));
    // Three held-out sentences in the two voices, about fifteen seconds.
    const QList<HeldOutUtterance> heldOut = heldOutSpeech();
    ASSERT_GT(heldOut.size(), 90);
    const QList<HeldOutUtterance> said{heldOut[3], heldOut[20], heldOut[90]};
    const QString sound = home.filePath(QStringLiteral("Site visit notes.wav"));
    ASSERT_TRUE(speakUtterancesToWav(said, sound, 1.0));
    const QString video = home.filePath(QStringLiteral("Site visit video.mp4"));
    ASSERT_TRUE(makeVideo(sound, video));
    // The batch figure is the sound file's: the video carries the same speech.
    const WordErrorRate batch = WordErrorRate::of(spokenText(said), batchWords(sound));
    transcribeEach({{sound, spokenText(said), batch, QStringLiteral("en")},
                    {video, spokenText(said), batch, QStringLiteral("en")}});
}

TEST_F(TranscribeCommandSpeech, GermanAndSpanishFilesAreStoredInTheirLanguageWhenItIsDetected)
{
    install(QStringLiteral("tiny"), SpeechModelLanguages::Multilingual, QStringLiteral("auto"));
    QList<Handed> files;
    for (const QString &language : {QStringLiteral("de"), QStringLiteral("es")}) {
        const ForeignSpeech speech =
            speakForeignSentences(language, home.filePath(QStringLiteral("Call %1.wav").arg(language)));
        ASSERT_FALSE(speech.file.isEmpty());
        // The batch engine told the language.
        const WordErrorRate batch =
            WordErrorRate::of(speech.text(), batchWords(speech.file, SpeechModelLanguages::Multilingual, language));
        files.append({speech.file, speech.text(), batch, language});
    }
    transcribeEach(files);
}
