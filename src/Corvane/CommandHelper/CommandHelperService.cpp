#include "CommandHelperService.h"

#include "CommandProcessRunner.h"

#include "Integrations/LocalAICommands/CommandHelperWire.h"
#include "Integrations/LocalAICommands/HelperCommandRequest.h"
#include "Integrations/LocalAICommands/HelperCommandResponse.h"
#include "Platform/HelperConnection/HelperRecordFraming.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &serviceLog()
{
    static const auto log = Logger::make(QStringLiteral("CommandHelperService"));
    return log;
}

QByteArray encoded(const HelperCommandResponse &response)
{
    return encodeJson(response);
}

QByteArray failure(HelperCommandFailure reason)
{
    return encoded(HelperCommandFailed{std::move(reason)});
}

} // namespace

QCoro::Task<QByteArray> CommandHelperService::handle(QByteArray requestBytes, CancellationToken token)
{
    HelperCommandRequest request;
    try {
        const Json json = parseJson(requestBytes, JsonLimits{qsizetype(HelperRecordFraming::kMaxRecordBytes), 16});
        if (json.is_object()) {
            const auto version = json.find("wireVersion");
            if (version != json.end() && version->is_number_integer()
                && version->get<qint64>() != CommandHelperWire::wireVersion)
                co_return failure(WireVersionMismatch{version->get<qint64>(), CommandHelperWire::wireVersion});
        }
        request = decodeValue<HelperCommandRequest>(json);
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        serviceLog().error(u"request decode failed: %1", pub(description));
        co_return failure(HelperInfrastructureFailed{QStringLiteral("request decode failed: ") + description});
    }

    HelperCommandResponse response;
    try {
        auto running = CommandProcessRunner::run(std::move(request), token);
        response = co_await std::move(running);
    } catch (const std::exception &error) {
        co_return failure(HelperInfrastructureFailed{QString::fromUtf8(error.what())});
    }
    co_return encoded(response);
}

} // namespace Corvane
