/*
 * Builds the ready-made commands and looks one up by id. Tool names pass through resolved(), which
 * turns them into full paths where the search succeeds, while the shell preset has a fixed path.
 * Nothing is cached, so find() builds the whole list and a tool installed in the meantime is
 * picked up by the next call.
 */
#include "Integrations/LocalAICommands/LocalAICommandPreset.h"

#include <QStandardPaths>

namespace Corvane {

namespace {

QString resolved(const LocalAICommandPreset::ExecutableLookup &lookup, const QString &name)
{
    // An empty std::function tests false, so the default argument of builtIn() and find() leads to
    // the PATH search.
    const QString found = lookup ? lookup(name) : QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

} // namespace

std::vector<LocalAICommandPreset> LocalAICommandPreset::builtIn(const ExecutableLookup &lookup)
{
    return {
        {QStringLiteral("claude"),
         QStringLiteral("localAIIngest.preset.claude"),
         QStringLiteral("Claude \u2014 update wiki"),
         resolved(lookup, QStringLiteral("claude")),
         {QStringLiteral("--print"), QStringLiteral("Read {{notePath}} and update related entries in {{vaultRoot}}.")}},
        {QStringLiteral("codex"),
         QStringLiteral("localAIIngest.preset.codex"),
         QStringLiteral("Codex \u2014 daily log"),
         resolved(lookup, QStringLiteral("codex")),
         {QStringLiteral("exec"), QStringLiteral("Append a one-line summary of {{notePath}} to log.md.")}},
        {QStringLiteral("ollama"),
         QStringLiteral("localAIIngest.preset.ollama"),
         QStringLiteral("Ollama \u2014 local summary"),
         resolved(lookup, QStringLiteral("ollama")),
         {QStringLiteral("run"), QStringLiteral("llama3.2"),
          QStringLiteral("Summarize the note at {{notePath}} in 3 bullets.")}},
        // The values arrive as "$1" and "$2"; "sh" fills "$0".
        {QStringLiteral("customShell"),
         QStringLiteral("localAIIngest.preset.customShell"),
         QStringLiteral("Custom shell script"),
         QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral(R"(echo "Note: $1" >> "$2/log.md")"), QStringLiteral("sh"),
          QStringLiteral("{{notePath}}"), QStringLiteral("{{vaultRoot}}")}},
    };
}

std::optional<LocalAICommandPreset> LocalAICommandPreset::find(const QString &id, const ExecutableLookup &lookup)
{
    // The list is a fresh temporary that lives until the loop ends, so the match can be moved out.
    // Even a search for customShell runs the three tool lookups first.
    for (auto &preset : builtIn(lookup)) {
        if (preset.id == id)
            return std::move(preset);
    }
    return std::nullopt;
}

} // namespace Corvane
