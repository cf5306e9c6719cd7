#pragma once

// The step after a note's automatic export: runs the local AI commands over
// the note and keeps one line of the run in the vault's history.
//
// What the runner guarantees:
//  - nothing happens without a vault, when the command list cannot be read,
//    or when no command is enabled (each logged);
//  - the whole run is bounded by the run time limit and stops when the
//    caller's token is cancelled; the caller starts it detached, after the
//    blocking export, so a dictation never waits for commands;
//  - without an executor (the helper is not enabled) it uses the stub,
//    which runs nothing, so the commands are recorded as skipped ("helper
//    not available") and nothing is written into the vault;
//  - the record lists every command of the list in its order: succeeded,
//    failed (reason cut to 200 characters) or skipped (disabled, no helper,
//    cancelled); it carries a fresh run id.

#include "Integrations/LocalAICommands/LocalAIIngestEvent.h"
#include "Integrations/LocalAICommands/LocalAIIngestRequest.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunRecord.h"
#include "Models/LocalAICommand.h"
#include "Platform/Cancellation.h"

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <vector>

namespace Corvane {

class CommandExecutor;
class LocalAICommandConfigStore;
class LocalAIIngestKeychain;
class LocalAIIngestRunHistoryStore;

class LocalAIIngestRunner
{
public:
    struct ExportedTranscript
    {
        QUuid id;
        QString title;
        QDateTime createdAt;
    };

    // `executor` and `history` may be null.
    LocalAIIngestRunner(LocalAICommandConfigStore &configStore, LocalAIIngestKeychain &keychain,
                        CommandExecutor *executor, LocalAIIngestRunHistoryStore *history,
                        std::chrono::milliseconds runTimeLimit);

    // The record appended, or nothing when the run was skipped altogether.
    // `vaultRoot` empty means no vault is configured.
    QCoro::Task<std::optional<LocalAIIngestRunRecord>> run(ExportedTranscript transcript, QString notePath,
                                                           QString vaultRoot, CancellationToken token = {});

    // The note's text after its front matter ("---\n" … "\n---\n"); the
    // whole text when it has none, the block is empty ("---" right after
    // "---") or it is not closed.
    static QString bodyWithoutFrontmatter(const QString &note);
    static LocalAIIngestRunRecord makeRecord(const LocalAIIngestRequest &request,
                                             const std::vector<LocalAICommand> &listed,
                                             const std::vector<LocalAIIngestEvent> &events);

private:
    LocalAICommandConfigStore &m_configStore;
    LocalAIIngestKeychain &m_keychain;
    CommandExecutor *m_executor;
    LocalAIIngestRunHistoryStore *m_history;
    std::chrono::milliseconds m_runTimeLimit;
};

} // namespace Corvane
