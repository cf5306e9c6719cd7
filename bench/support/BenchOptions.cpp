/*
 * Turns environment variables into bench settings, with a fallback for numbers that are unset,
 * malformed or out of range, and prepares the environment for a launched program.
 */
#include "BenchOptions.h"

#include <QtGlobal>

namespace Corvane::Bench {

int transcriptsAsked(int fallback, int least)
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("CORVANE_BENCH_TRANSCRIPTS", &ok);
    // With `least` at 0, a set 0 is taken as asked.
    return ok && set >= least ? set : fallback;
}

int pairsAsked(int fallback)
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("CORVANE_BENCH_PAIRS", &ok);
    return ok && set > 0 ? set : fallback;
}

QString baselineProgram()
{
    return qEnvironmentVariable("CORVANE_BENCH_BASELINE");
}

QProcessEnvironment withStartupLines(QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.norrik.Corvane.Startup.debug=true"));
    return environment;
}

} // namespace Corvane::Bench
