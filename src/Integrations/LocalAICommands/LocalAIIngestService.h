#pragma once

// Runs the enabled on-auto-export commands over one exported note, strictly
// one after another, and reports the run as events. It never throws.
//
// Per command: tokens substituted in the arguments (one pass), the
// environment from the command's own variables only (secrets from the
// keychain; a missing or unreadable secret drops just that variable, with a
// log line), standard input from the note, the working directory (a custom
// folder that is blank, missing or no folder falls back to the vault root),
// and a timeout of timeoutSeconds bounded to 1…600 s. A result with any
// exit code is a completed command whose output is then written; an
// executor error is a failed command, except `unavailable` (no helper to
// run it), which skips the command and writes nothing. A failure of one
// command never stops the run.
//
// Cancelling the token stops the run between commands (and ends a running
// command through the executor); the commands not yet run are skipped with
// the reason "cancelled". runFinished's skipped counts the listed commands
// that were not selected plus those skipped.

#include "Integrations/LocalAICommands/LocalAICommandArgumentResolver.h"
#include "Integrations/LocalAICommands/LocalAIIngestEvent.h"
#include "Integrations/LocalAICommands/LocalAIIngestRequest.h"
#include "Models/LocalAICommand.h"
#include "Platform/Cancellation.h"

#include <QCoroTask>
#include <QMap>

#include <chrono>
#include <vector>

namespace Corvane {

class CommandExecutor;
class LocalAICommandConfigStore;
class LocalAIIngestKeychain;
class LocalAIIngestOutputWriter;

class LocalAIIngestService
{
public:
    static constexpr qint64 minTimeoutSeconds = 1;
    static constexpr qint64 maxTimeoutSeconds = 600;
    static constexpr qsizetype stdoutSampleLength = 500;
    static inline const QString cancelledReason = QStringLiteral("cancelled");

    LocalAIIngestService(LocalAICommandConfigStore &configStore, CommandExecutor &executor,
                         LocalAIIngestKeychain &keychain, LocalAIIngestOutputWriter &outputWriter);

    QCoro::Task<std::vector<LocalAIIngestEvent>> ingest(LocalAIIngestRequest request, CancellationToken token = {});

    QCoro::Task<QMap<QString, QString>> resolveEnvironment(LocalAICommand command);
    static QString workingDirectory(const LocalAICommand &command, const QString &vaultRoot);
    static LocalAICommandArgumentResolver::Values tokenValues(const LocalAIIngestRequest &request);
    static std::chrono::seconds timeoutOf(const LocalAICommand &command);
    // The first 500 characters of the output read as UTF-8; "" when it is not UTF-8.
    static QString stdoutSample(const QByteArray &output);

private:
    LocalAICommandConfigStore &m_configStore;
    CommandExecutor &m_executor;
    LocalAIIngestKeychain &m_keychain;
    LocalAIIngestOutputWriter &m_outputWriter;
};

} // namespace Corvane
