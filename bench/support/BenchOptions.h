#pragma once

// What a person running the benches that launch the program can set in the
// environment, read the same way by each of them.

#include <QProcessEnvironment>
#include <QString>

namespace Corvane::Bench {

// CORVANE_BENCH_TRANSCRIPTS: the library's size when set to at least
// `least`, else `fallback`.
int transcriptsAsked(int fallback, int least = 0);
// CORVANE_BENCH_PAIRS: how many rounds, when set to a positive number, else
// `fallback`.
int pairsAsked(int fallback);
// CORVANE_BENCH_BASELINE: another build of the program (an earlier one,
// copied aside) that each round launches too, before this build's; empty
// when none is named.
QString baselineProgram();
// `environment` with the program's start-up lines on ("First frame showing
// <name>"), which the benches time.
QProcessEnvironment withStartupLines(QProcessEnvironment environment);

} // namespace Corvane::Bench
