#include "Integrations/LocalAICommands/LocalAIIngestService.h"

#include "Platform/CorvaneError.h"

#include "Integrations/LocalAICommands/CommandExecutor.h"
#include "Integrations/LocalAICommands/CommandExecutorError.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriter.h"
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriterError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringDecoder>

namespace Corvane {

namespace {

const Logger &ingestLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestService"));
    return log;
}

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

LocalAIIngestService::LocalAIIngestService(LocalAICommandConfigStore &configStore, CommandExecutor &executor,
                                           LocalAIIngestKeychain &keychain, LocalAIIngestOutputWriter &outputWriter)
    : m_configStore(configStore)
    , m_executor(executor)
    , m_keychain(keychain)
    , m_outputWriter(outputWriter)
{
}

LocalAICommandArgumentResolver::Values LocalAIIngestService::tokenValues(const LocalAIIngestRequest &request)
{
    return {
        {LocalAICommandToken::notePath, request.notePath},
        {LocalAICommandToken::vaultRoot, request.vaultRoot},
        {LocalAICommandToken::title, request.title},
        {LocalAICommandToken::createdAt, LocalAIIngestOutputWriter::timestampText(request.createdAt)},
        {LocalAICommandToken::transcriptId, uuidText(request.transcriptID)},
    };
}

std::chrono::seconds LocalAIIngestService::timeoutOf(const LocalAICommand &command)
{
    return std::chrono::seconds(std::clamp(command.timeoutSeconds, minTimeoutSeconds, maxTimeoutSeconds));
}

QString LocalAIIngestService::stdoutSample(const QByteArray &output)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(output);
    if (decoder.hasError())
        return {};
    qsizetype units = 0;
    qsizetype characters = 0;
    while (units < text.size() && characters < stdoutSampleLength) {
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++characters;
    }
    return text.left(units);
}

QString LocalAIIngestService::workingDirectory(const LocalAICommand &command, const QString &vaultRoot)
{
    if (std::holds_alternative<HomeDirectory>(command.workingDirectory))
        return QDir::homePath();
    if (const auto *custom = std::get_if<CustomDirectory>(&command.workingDirectory)) {
        const QString path = custom->path.trimmed();
        if (!path.isEmpty() && QFileInfo(path).isDir())
            return QFileInfo(path).absoluteFilePath();
    }
    return vaultRoot;
}

QCoro::Task<QMap<QString, QString>> LocalAIIngestService::resolveEnvironment(LocalAICommand command)
{
    QMap<QString, QString> environment;
    for (const EnvVarSpec &variable : command.environmentVariables) {
        if (const auto *literal = std::get_if<LiteralValue>(&variable.value)) {
            environment.insert(variable.name, literal->value);
            continue;
        }
        const QString account = std::get<KeychainReference>(variable.value).account;
        std::optional<QString> secret;
        try {
            auto reading = m_keychain.read(account);
            secret = co_await std::move(reading);
        } catch (const std::exception &error) {
            ingestLog().error(u"ingest: keychain lookup failed for env=%1: %2; skipping var", priv(variable.name),
                              pub(errorDescription(error)));
            environment.remove(variable.name);
            continue;
        }
        if (!secret) {
            ingestLog().error(u"ingest: keychain entry missing for env=%1 account=%2; skipping var",
                              priv(variable.name), priv(account));
            environment.remove(variable.name);
            continue;
        }
        environment.insert(variable.name, *secret);
    }
    co_return environment;
}

QCoro::Task<std::vector<LocalAIIngestEvent>> LocalAIIngestService::ingest(LocalAIIngestRequest request,
                                                                          CancellationToken token)
{
    QElapsedTimer runTimer;
    runTimer.start();
    std::vector<LocalAIIngestEvent> events;

    std::vector<LocalAICommand> listed;
    try {
        auto listing = m_configStore.list();
        listed = co_await std::move(listing);
    } catch (const std::exception &error) {
        ingestLog().error(u"ingest: configStore.list() failed: %1", pub(errorDescription(error)));
        events.emplace_back(RunStarted{0});
        events.emplace_back(RunFinished{0, 0, 0, secondsSince(runTimer)});
        co_return events;
    }

    std::vector<LocalAICommand> selected;
    for (const LocalAICommand &command : listed)
        if (command.enabled && command.triggerEvent == TriggerEvent::onAutoExport)
            selected.push_back(command);
    events.emplace_back(RunStarted{qint64(selected.size())});
    if (selected.empty()) {
        ingestLog().debug(u"ingest: no enabled commands match triggerEvent=%1",
                          pub(rawValue(TriggerEvent::onAutoExport)));
        events.emplace_back(RunFinished{0, 0, 0, secondsSince(runTimer)});
        co_return events;
    }

    const auto values = tokenValues(request);
    qint64 succeeded = 0;
    qint64 failed = 0;
    qint64 skipped = qint64(listed.size() - selected.size());

    for (const LocalAICommand &command : selected) {
        if (token.isCancelled()) {
            events.emplace_back(CommandSkipped{command.id, command.name, cancelledReason});
            ++skipped;
            continue;
        }
        events.emplace_back(CommandStarted{command.id, command.name});

        auto resolving = resolveEnvironment(command);
        QMap<QString, QString> environment = co_await std::move(resolving);

        CommandInvocation invocation;
        invocation.commandID = command.id;
        invocation.commandName = command.name;
        invocation.executablePath = command.executablePath;
        invocation.resolvedArguments = LocalAICommandArgumentResolver::resolveAll(command.argumentsTemplate, values);
        invocation.workingDirectory = workingDirectory(command, request.vaultRoot);
        invocation.vaultRoot = request.vaultRoot;
        invocation.environment = std::move(environment);
        invocation.timeout = timeoutOf(command);
        if (command.stdinPayload == StdinPayload::rawNote)
            invocation.stdinBytes = request.noteBodyWithoutFrontmatter.toUtf8();
        else if (command.stdinPayload == StdinPayload::noteWithFrontmatter)
            invocation.stdinBytes = request.noteWithFrontmatter.toUtf8();

        QElapsedTimer commandTimer;
        commandTimer.start();
        CommandResult result;
        try {
            auto executing = m_executor.execute(invocation, token);
            result = co_await std::move(executing);
        } catch (const CommandExecutorError &error) {
            if (error.code() == CommandExecutorErrorCode::unavailable) {
                ingestLog().error(u"ingest: no helper for command=%1: %2", priv(command.name), pub(error.message()));
                events.emplace_back(CommandSkipped{command.id, command.name, error.detail()});
                ++skipped;
                continue;
            }
            ingestLog().error(u"ingest: executor threw for command=%1: %2", priv(command.name), pub(error.message()));
            events.emplace_back(CommandFailed{command.id, command.name, error.message(), secondsSince(commandTimer)});
            ++failed;
            continue;
        } catch (const CancelledError &) {
            events.emplace_back(CommandFailed{command.id, command.name, cancelledReason, secondsSince(commandTimer)});
            ++failed;
            continue;
        } catch (const std::exception &error) {
            // The contract allows nothing else; a stray error still fails only this command.
            const QString reason =
                QStringLiteral("infrastructureFailed(description: %1)").arg(quotedLiteral(errorDescription(error)));
            ingestLog().error(u"ingest: executor threw for command=%1: %2", priv(command.name), pub(reason));
            events.emplace_back(CommandFailed{command.id, command.name, reason, secondsSince(commandTimer)});
            ++failed;
            continue;
        }

        try {
            m_outputWriter.write(result.stdoutBytes, command.outputBehavior, command.name,
                                 QDateTime::currentDateTimeUtc(), request.vaultRoot, values);
        } catch (const LocalAIIngestOutputWriterError &error) {
            const QString reason = QStringLiteral("output-writer failed: ") + error.message();
            ingestLog().error(u"ingest: %1", pub(reason));
            events.emplace_back(CommandFailed{command.id, command.name, reason, secondsSince(commandTimer)});
            ++failed;
            continue;
        }
        events.emplace_back(CommandCompleted{command.id, command.name, result.exitCode,
                                             qint64(result.stdoutBytes.size()), stdoutSample(result.stdoutBytes),
                                             secondsSince(commandTimer)});
        ++succeeded;
    }
    events.emplace_back(RunFinished{succeeded, failed, skipped, secondsSince(runTimer)});
    co_return events;
}

} // namespace Corvane
