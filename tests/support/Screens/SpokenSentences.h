#pragma once

// Speech for the proofs that a live screen shows the words that were said:
// held-out sentences of the trained test model spoken into one file, the
// words a screen's log line carried, and how far live recognition may be
// from what was said.
//
//   const SpokenSentences speech = speakSentences(dir, "memo", {6, 8});
//   pulse->playAndWait(speech.file, microphone->feedSinkName);
//   const QString shown = loggedWords(program.log(), kLiveLine);
//   EXPECT_LE(WordErrorRate::of(speech.text(), shown).rate(), kLiveErrorLimit);

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"
#include "support/TrainedSpeechModel.h"
#include "support/WordErrorRate.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>

namespace Corvane::Testing {

// Held-out sentences (never in the trained model's training) in voices it
// knows, spoken into one file with pauses between them, as a speaker talks.
struct SpokenSentences
{
    QList<HeldOutUtterance> said;
    QString file;
    QString text() const
    {
        QStringList texts;
        for (const auto &u : said)
            texts << u.text;
        return texts.join(QLatin1Char(' '));
    }
};

// The held-out sentences of `rows` spoken into "<name>.wav" under `dir`;
// an empty file path (with a test failure) when speaking failed.
inline SpokenSentences speakSentences(const TempDir &dir, const QString &name, const QList<int> &rows)
{
    SpokenSentences speech;
    const auto all = heldOutUtterances();
    for (const int row : rows)
        speech.said.append(all.value(row));
    speech.file = dir.filePath(name + QStringLiteral(".wav"));
    if (!speakUtterancesToWav(speech.said, speech.file, 1.2))
        speech.file.clear();
    return speech;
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

// How far the words a live screen shows may be from what was said. The live
// engine with the trained test model writes held-out speech at 16-22 % word
// error rate on a busy machine (bench/Transcription/SpeechAccuracyBench.cpp),
// single program runs measured 0-31 %, and a single sentence it misreads
// costs a third of its words; a broken path (lines lost, repeated or out of
// order, or no words at all) is far above this.
constexpr double kLiveErrorLimit = 0.4;

// How far the transcript stored after a recording of two held-out sentences
// may be from what was said. The batch engine with the trained test model
// wrote such memos and meetings at 0-19 % in nearly every run, but now and then
// misreads one whole sentence (44 % once in 32 runs); a lost or empty
// transcript is 100 %.
constexpr double kStoredErrorLimit = 0.5;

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
