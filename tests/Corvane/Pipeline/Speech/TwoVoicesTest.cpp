// Two people taking turns in one file, through the parts the app imports a
// file with: the on-device engine with the real tiny model, the on-device
// diarizer, the pipeline's speaker attribution and a real store file. The
// model writes the words it hears, so who each recognised word is
// stored under can be checked against who said it.

#include "Corvane/Pipeline/PipelineHarness.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/Selection/DiarizationEngineSelector.h"
#include "support/RunTask.h"
#include "support/SpeechTestModel.h"
#include "support/TwoVoiceSpeech.h"
#include "support/WordErrorRate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

struct StoredSegment
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString speaker; // empty for a segment on nobody
    QString text;
};

// The file, spoken, imported and read back once for every case.
struct Imported
{
    std::unique_ptr<PipelineHarness> harness = std::make_unique<PipelineHarness>();
    TwoVoiceSpeech speech;
    QString failure; // why nothing was imported
    std::vector<StoredSegment> segments;
    QStringList speakers;
};

Imported import()
{
    Imported imported;
    PipelineHarness &h = *imported.harness;
    imported.speech = speakTwoVoices(h.dir.filePath(QStringLiteral("Planning call.wav")));
    if (imported.speech.file.isEmpty()) {
        imported.failure = QStringLiteral("the two voices could not be spoken");
        return imported;
    }
    const QString folder = makeSpeechTestModelFolder(h.dir.filePath(QStringLiteral("Models")));
    if (folder.isEmpty()) {
        imported.failure = QStringLiteral("the speech test model could not be installed");
        return imported;
    }
    auto engine = std::make_shared<LocalWhisperTranscriptionEngine>(QUrl::fromLocalFile(folder),
                                                                    QStringLiteral("tiny.en"));
    auto services = h.services(engine);
    services.diarizationEngine = DiarizationEngineSelector::selectEngine(EngineSelectionMode::production);
    RecordingPipeline pipeline(std::move(services));
    VoiceMemoRequest request;
    request.audioURL = QUrl::fromLocalFile(imported.speech.file);
    request.title = QStringLiteral("Planning call");
    const auto transcript = runTask(pipeline.transcribeVoiceMemo(std::move(request)), 200s);
    if (!transcript) {
        imported.failure = describe(pipeline.status());
        return imported;
    }

    const auto reader = h.open();
    for (const auto &speaker : reader->mainContext().fetch<Speaker>())
        imported.speakers << speaker->name();
    for (const auto &stored : reader->mainContext().fetch<Transcript>())
        for (const auto &segment : stored->segments())
            imported.segments.push_back({segment->startSeconds(), segment->endSeconds(),
                                         segment->speaker() ? segment->speaker()->name() : QString(), segment->text()});
    std::stable_sort(imported.segments.begin(), imported.segments.end(),
                     [](const auto &a, const auto &b) { return a.startSeconds < b.startSeconds; });
    return imported;
}

class TwoVoices : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { shared = std::make_unique<Imported>(import()); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(shared->failure.isEmpty()) << shared->failure.toStdString();
    }

    static inline std::unique_ptr<Imported> shared;
};

} // namespace

TEST_F(TwoVoices, TheWordsOfEachVoiceGoToItsOwnStoredSpeaker)
{
    const TwoVoiceSpeech &speech = shared->speech;
    ASSERT_EQ(shared->speakers.size(), 2) << shared->speakers.join(u',').toStdString();
    std::vector<std::pair<QString, QString>> heard;
    QStringList text;
    for (const StoredSegment &segment : shared->segments) {
        EXPECT_FALSE(segment.speaker.isEmpty()) << "a segment on nobody: " << segment.text.toStdString();
        heard.emplace_back(segment.speaker, segment.text);
        text << segment.text;
    }
    const QString recognised = text.join(u' ');
    const WordErrorRate wer = WordErrorRate::of(speech.text(), recognised);
    const VoiceAttribution credited = attributeToVoices(speech, heard);
    std::printf("two voices: %s; %s\n%s\n", qPrintable(wer.summary()), qPrintable(credited.summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), recognised)));
    // The words must be there to be credited: the tiny model reads these
    // voices' held-out sentences within a few words in a hundred.
    EXPECT_LE(wer.rate(), kTwoVoicesErrorLimit) << wer.summary().toStdString();
    EXPECT_TRUE(credited.separatesTheVoices()) << credited.summary().toStdString();
    EXPECT_GE(credited.share(), 0.9) << credited.summary().toStdString();
}

// The stored segments change speaker only where the voices take turns, so
// the transcript page shows one paragraph per turn.
TEST_F(TwoVoices, TheStoredSpeakersChangeWhereTheTurnsDo)
{
    const TwoVoiceSpeech &speech = shared->speech;
    std::vector<QString> speakerOfTurn(speech.turns.size());
    // A segment belongs to the turn its middle falls in (or is nearest to):
    // the model's segment times are coarse, and a turn's first segment often
    // starts a second or more early, in the pause before it.
    for (std::size_t turn = 0; turn < speech.turns.size(); ++turn) {
        SCOPED_TRACE(turn);
        QStringList names;
        for (const StoredSegment &segment : shared->segments)
            if (speech.turnAt((segment.startSeconds + segment.endSeconds) / 2) == turn)
                names << segment.speaker;
        names.removeDuplicates();
        ASSERT_EQ(names.size(), 1) << "speakers in turn " << turn << ": " << names.join(u',').toStdString();
        speakerOfTurn[turn] = names.front();
        if (turn > 0) {
            EXPECT_NE(speakerOfTurn[turn].toStdString(), speakerOfTurn[turn - 1].toStdString())
                << "the voices took turns";
        }
        if (turn > 1) {
            EXPECT_EQ(speakerOfTurn[turn].toStdString(), speakerOfTurn[turn - 2].toStdString())
                << "the same voice is the same speaker";
        }
    }
}
