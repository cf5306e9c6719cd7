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

// How many windows the live engine (its debug lines, category
// "com.norrik.Corvane.SpeechStreamTranscriber") took whole in `log`: a pass
// that left nothing waiting, or a stretch it let go as silence. A pass that
// fell behind decodes the longest window and leaves the rest waiting, so it
// does not count.
inline int liveWindowsTakenWhole(QStringView log)
{
    static const QRegularExpression line(
        QStringLiteral("Decoded the window [\\d.]+–[\\d.]+ s in [\\d.]+ s: [^\\n]*, ([\\d.]+) s left waiting"
                       "|Heard no voice in the window [\\d.]+–[\\d.]+ s"));
    int whole = 0;
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedView(1).isEmpty() || match.capturedView(1).toDouble() < 0.05)
            ++whole;
    }
    return whole;
}

// Waits, once the speech has been played, until `done()` holds or the live
// engine has heard past the end of the speech: three windows taken whole
// since the call. The engine takes a window once a second of audio waits,
// so the third began at least two seconds after the speech ended (the
// sound server's delay is far less), and the screen had two windows' time
// to show what the passes before it decoded. On a slow machine this waits for the passes,
// however long they take, not for the clock; `bound` only ends a run whose
// engine makes no progress at all. ScreenProgram turns the engine's debug
// lines on.
template <typename Done>
bool waitForLiveEngine(ScreenProgram &program, Done done,
                       std::chrono::milliseconds bound = std::chrono::seconds(200))
{
    const qsizetype from = program.log().size();
    return waitUntil([&] { return done() || liveWindowsTakenWhole(QStringView(program.log()).mid(from)) >= 3; },
                     bound)
        && done();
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
