#pragma once

// Speech for the proofs that a live screen shows the words that were said:
// held-out sentences (support/HeldOutSpeech.h) spoken into one file, the
// words a screen's log line carried, the batch engine's reading of the same
// file with the same model (the yardstick each path is measured against),
// and how far a path may be from that.
//
//   const SpokenSentences speech = speakHeldOutSentences(dir, "memo", {6, 8});
//   pulse->playAndWait(speech.file, microphone->feedSinkName);
//   const QString shown = loggedWords(program.log(), kLiveLine);
//   const WordErrorRate batch = WordErrorRate::of(speech.text(), batchWords(speech.file));
//   EXPECT_LE(WordErrorRate::of(speech.text(), shown).rate(), liveErrorLimit(batch));

#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"

#include "support/HeldOutSpeech.h"
#include "support/RunTask.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"
#include "support/WordErrorRate.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace Corvane::Testing {

// Held-out sentences spoken into one file with pauses between them, as a
// speaker talks.
struct SpokenSentences
{
    QList<HeldOutUtterance> said;
    QString file;
    QString text() const { return spokenText(said); }
};

// The pause between the sentences: longer than a breath inside one, so
// each ends a phrase.
constexpr double kSentencePauseSeconds = 1.2;

// The sentences of `rows` (places in `all`) spoken into "<name>.wav" under
// `dir`; an empty file path (with a test failure) when speaking failed.
inline SpokenSentences speakSentencesOf(const QList<HeldOutUtterance> &all, const TempDir &dir, const QString &name,
                                        const QList<int> &rows)
{
    SpokenSentences speech;
    for (const int row : rows) {
        if (row < 0 || row >= all.size()) {
            ADD_FAILURE() << "no held-out sentence " << row << " (there are " << all.size() << ")";
            return speech;
        }
        speech.said.append(all.at(row));
    }
    speech.file = dir.filePath(name + QStringLiteral(".wav"));
    if (!speakUtterancesToWav(speech.said, speech.file, kSentencePauseSeconds))
        speech.file.clear();
    return speech;
}

// Held-out sentences (places in heldOutSpeech()), for the real model.
inline SpokenSentences speakHeldOutSentences(const TempDir &dir, const QString &name, const QList<int> &rows)
{
    return speakSentencesOf(heldOutSpeech(), dir, name, rows);
}

// What the batch engine writes for `file` with the test model, decoded as
// an imported recording is (cut at pauses, the batch decoding options),
// with the times of its segments. None (with a test failure) when the model
// is missing.
inline QList<SpeechResult> batchResults(const QString &file,
                                        SpeechModelLanguages languages = SpeechModelLanguages::English,
                                        const std::optional<QString> &language = QStringLiteral("en"))
{
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile(languages);
    if (config.modelFile.isEmpty())
        return {};
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    return SpeechFileTranscriber::transcribe(*pipeline, file,
                                             LocalWhisperTranscriptionEngine::decodingOptions(language, {}));
}

// The words of batchResults(): the figure a path that shows words is set
// beside. Empty (with a test failure) when the model is missing.
inline QString batchWords(const QString &file, SpeechModelLanguages languages = SpeechModelLanguages::English,
                          const std::optional<QString> &language = QStringLiteral("en"))
{
    return speechResultText(batchResults(file, languages, language));
}

// The batch figure on `speech`, printed for the closing note.
inline WordErrorRate batchErrorRate(const SpokenSentences &speech)
{
    const QString words = batchWords(speech.file);
    const WordErrorRate wer = WordErrorRate::of(speech.text(), words);
    std::printf("batch engine on the same speech: %s\n  %s\n", qPrintable(wer.summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), words)));
    return wer;
}

// The words of every log line that `line` matches (its first capture), in
// the order they were logged, joined by spaces.
inline QString loggedWords(const QString &log, const QRegularExpression &line)
{
    QStringList words;
    for (auto it = line.globalMatch(log); it.hasNext();)
        words << it.next().captured(1).trimmed();
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

// The lines live recognition confirmed for the booth's stage or a meeting's
// live tab, in order: the program logs each as it shows it, once private
// values are revealed (ScreenProgram::revealPrivateLog).
inline QString confirmedLiveWords(const QString &log)
{
    static const QRegularExpression line(QStringLiteral("Live transcript confirmed a line: ([^\\n]*)"));
    return loggedWords(log, line);
}

// How far the words a live screen shows may be from what was said, beside
// the batch figure on the same speech: half as many errors again as the
// batch engine makes, and four words in a hundred more for what one run
// through the audio server shifts (a window that starts a tenth of a second
// earlier may read a word differently). The tiny model read these sentences
// live within a point or two of the batch figure; a broken path (lines
// lost, repeated or out of order, or no words at all) is far above this.
inline double liveErrorLimit(const WordErrorRate &batch)
{
    return 1.5 * batch.rate() + 0.04 + 1.0 / std::max(1, batch.referenceWords);
}

// How far a transcript stored after a recording may be from what was said,
// beside the batch figure on the file that was played: the recording is the
// same speech through the audio server, decoded by the same engine, so it
// may differ by a word or two, not by a sentence.
inline double storedErrorLimit(const WordErrorRate &batch)
{
    return batch.rate() + 2.0 / std::max(1, batch.referenceWords) + 0.02;
}

// How much silence each run of the live engine had heard after the last
// audio it decoded, as of the start of its latest window, by its debug
// lines (category "com.norrik.Corvane.SpeechStreamTranscriber"), keyed by
// the run's number. The engine lets silence go without a pass, so what
// follows its last pass on its time line holds no voice; and a window that
// starts that far into the silence comes at least a second of audio after
// the one that heard the end of the speech, so what that one confirmed has
// had time to be shown. Only the runs that wrote a line in `log` from
// `from` on and have decoded a voice: on a busy machine a run can still be
// working through the quiet before the speech when the speech has been
// played, and that quiet is not the end of it (a stream that hears nobody,
// such as a meeting's silent side, is left out the same way).
inline std::map<int, double> liveSilenceHeard(QStringView log, qsizetype from = 0)
{
    static const QRegularExpression line(
        QStringLiteral("Stream (\\d+): (decoded|heard no voice in) the window ([\\d.]+)–([\\d.]+) s"));
    struct Run
    {
        std::optional<double> voiceUpTo;
        bool heardVoice = false;
        double silence = 0;
        bool lately = false;
    };
    std::map<int, Run> runs;
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Run &run = runs[match.capturedView(1).toInt()];
        const double start = match.capturedView(3).toDouble();
        if (match.capturedView(2) == u"decoded") {
            run.voiceUpTo = match.capturedView(4).toDouble();
            run.heardVoice = true;
            run.silence = 0;
        } else {
            if (!run.voiceUpTo)
                run.voiceUpTo = start;
            run.silence = start - *run.voiceUpTo;
        }
        run.lately = run.lately || match.capturedStart() >= from;
    }
    std::map<int, double> silence;
    for (const auto &[serial, run] : runs) {
        if (run.lately && run.heardVoice)
            silence[serial] = run.silence;
    }
    return silence;
}

// Longer than any pause inside the speech the tests play (sentences are
// 1.2 s apart): silence this long after a pass is the end of the speech.
constexpr double kSilenceAfterSpeechSeconds = 3.0;

// Waits, once the speech has been played, until `done()` holds or the live
// engine has heard past the end of the speech: every run of it that is
// still at work has heard kSilenceAfterSpeechSeconds of silence after its
// last decoded audio (and one has decoded some). Audio reaches the engine late on a busy machine and
// its passes take long, so this follows the engine's own time line, not the
// clock; `bound` only ends a run whose engine makes no progress at all.
// ScreenProgram turns the engine's debug lines on.
template <typename Done>
bool waitForLiveEngine(ScreenProgram &program, Done done,
                       std::chrono::milliseconds bound = std::chrono::seconds(200))
{
    const qsizetype from = program.log().size();
    const auto heardTheEnd = [&] {
        const std::map<int, double> silence = liveSilenceHeard(program.log(), from);
        return !silence.empty() && std::all_of(silence.begin(), silence.end(), [](const auto &run) {
            return run.second >= kSilenceAfterSpeechSeconds;
        });
    };
    return waitUntil([&] { return done() || heardTheEnd(); }, bound) && done();
}

// Waits until the words `shownWords` reads out of the program's log carry
// `reference` (a live screen keeps confirming for a moment after the speech
// ends) or the live engine has heard past the end of the speech
// (waitForLiveEngine); the rate then.
template <typename ShownWords>
WordErrorRate waitForLiveWords(ScreenProgram &program, const QString &reference, ShownWords shownWords)
{
    WordErrorRate wer = WordErrorRate::of(reference, {});
    waitForLiveEngine(program, [&] {
        wer = WordErrorRate::of(reference, shownWords(program.log()));
        return wer.rate() <= 0.1;
    });
    return wer;
}

} // namespace Corvane::Testing
