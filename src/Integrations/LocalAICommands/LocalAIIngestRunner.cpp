#include "Integrations/LocalAICommands/LocalAIIngestRunner.h"

#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriter.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestService.h"
#include "Integrations/LocalAICommands/StubCommandExecutor.h"
#include "Platform/Logging/Logger.h"

#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <QTimer>

namespace Corvane {

namespace {

const Logger &runnerLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestRunner"));
    return log;
}

QString readNote(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(16 * 1024 * 1024));
}

QString cut(const QString &text)
{
    return text.size() > LocalAIIngestRunRecord::maxErrorLength ? text.left(LocalAIIngestRunRecord::maxErrorLength)
                                                                : text;
}

} // namespace

LocalAIIngestRunner::LocalAIIngestRunner(LocalAICommandConfigStore &configStore, LocalAIIngestKeychain &keychain,
                                         CommandExecutor *executor, LocalAIIngestRunHistoryStore *history,
                                         std::chrono::milliseconds runTimeLimit)
    : m_configStore(configStore)
    , m_keychain(keychain)
    , m_executor(executor)
    , m_history(history)
    , m_runTimeLimit(runTimeLimit)
{
}

QString LocalAIIngestRunner::bodyWithoutFrontmatter(const QString &note)
{
    static const QString opening = QStringLiteral("---\n");
    static const QString closing = QStringLiteral("\n---\n");
    if (!note.startsWith(opening))
        return note;
    // The closing line is looked for after the opening one: an empty front
    // matter ("---" straight after "---") is text, and the note stays whole.
    const qsizetype end = note.indexOf(closing, opening.size());
    return end < 0 ? note : note.mid(end + closing.size());
}

LocalAIIngestRunRecord LocalAIIngestRunner::makeRecord(const LocalAIIngestRequest &request,
                                                       const std::vector<LocalAICommand> &listed,
                                                       const std::vector<LocalAIIngestEvent> &events)
{
    LocalAIIngestRunRecord record;
    // Whole seconds, as the history keeps them.
    record.timestamp = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
    record.transcriptID = request.transcriptID;
    record.transcriptTitle = request.title;
    record.runID = QUuid::createUuid();
    QHash<QUuid, LocalAIIngestRunCommand> outcomes;
    for (const LocalAIIngestEvent &event : events) {
        if (const auto *finished = std::get_if<RunFinished>(&event)) {
            record.succeeded = finished->succeeded;
            record.failed = finished->failed;
            record.skipped = finished->skipped;
            record.duration = finished->duration;
        } else if (const auto *completed = std::get_if<CommandCompleted>(&event)) {
            LocalAIIngestRunCommand entry;
            entry.outcome = LocalAIIngestOutcome::succeeded;
            entry.exitCode = completed->exitCode;
            entry.stdoutSample = completed->stdoutSample;
            entry.duration = completed->duration;
            outcomes.insert(completed->commandID, entry);
        } else if (const auto *failedEvent = std::get_if<CommandFailed>(&event)) {
            LocalAIIngestRunCommand entry;
            entry.outcome = LocalAIIngestOutcome::failed;
            entry.error = cut(failedEvent->reason);
            entry.duration = failedEvent->duration;
            outcomes.insert(failedEvent->commandID, entry);
        } else if (const auto *skippedEvent = std::get_if<CommandSkipped>(&event)) {
            LocalAIIngestRunCommand entry;
            entry.outcome = LocalAIIngestOutcome::skipped;
            entry.error = cut(skippedEvent->reason);
            outcomes.insert(skippedEvent->commandID, entry);
        }
    }
    for (const LocalAICommand &command : listed) {
        LocalAIIngestRunCommand entry = outcomes.value(command.id);
        entry.commandID = command.id;
        entry.commandName = command.name;
        record.commands.push_back(std::move(entry));
    }
    return record;
}

QCoro::Task<std::optional<LocalAIIngestRunRecord>> LocalAIIngestRunner::run(ExportedTranscript transcript,
                                                                            QString notePath, QString vaultRoot,
                                                                            CancellationToken token)
{
    if (vaultRoot.isEmpty()) {
        runnerLog().debug(u"Local AI ingest skipped: vault not configured.");
        co_return std::nullopt;
    }
    std::vector<LocalAICommand> listed;
    try {
        auto listing = m_configStore.list();
        listed = co_await std::move(listing);
    } catch (const std::exception &error) {
        runnerLog().error(u"Local AI ingest: configStore.list() failed: %1", pub(QString::fromUtf8(error.what())));
        co_return std::nullopt;
    }
    if (std::none_of(listed.begin(), listed.end(), [](const LocalAICommand &command) { return command.enabled; })) {
        runnerLog().debug(u"Local AI ingest skipped: no enabled onAutoExport commands.");
        co_return std::nullopt;
    }

    const QString note = readNote(notePath);
    LocalAIIngestRequest request{
        notePath, vaultRoot, transcript.title, transcript.createdAt, transcript.id, bodyWithoutFrontmatter(note), note};

    // The run stops at the caller's cancel or at the time limit, whichever
    // comes first.
    CancellationSource runSource;
    const auto forward = token.onCancelled([&runSource] { runSource.cancel(); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&runSource] {
        runnerLog().error(u"Local AI ingest reached its time limit; stopping the run");
        runSource.cancel();
    });
    limit.start(m_runTimeLimit);

    StubCommandExecutor stub;
    LocalAIIngestOutputWriter writer;
    LocalAIIngestService service(m_configStore, m_executor ? *m_executor : stub, m_keychain, writer);
    auto ingesting = service.ingest(request, runSource.token());
    const std::vector<LocalAIIngestEvent> events = co_await std::move(ingesting);
    limit.stop();

    if (!events.empty()) {
        if (const auto *finished = std::get_if<RunFinished>(&events.back()))
            runnerLog().info(u"Local AI ingest finished: succeeded=%1 failed=%2 skipped=%3 duration=%4",
                             finished->succeeded, finished->failed, finished->skipped, finished->duration);
        else
            runnerLog().debug(u"Local AI ingest finished without a terminal event");
    }
    LocalAIIngestRunRecord record = makeRecord(request, listed, events);
    if (m_history) {
        auto appending = m_history->append(record, vaultRoot);
        co_await std::move(appending);
    }
    co_return record;
}

} // namespace Corvane
