/*
 * Builds the writer's errors: each factory composes the message text and hands it, with the raw
 * path and reason, to the one private constructor, which gives only writeFailed an error kind.
 */
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriterError.h"

#include "Integrations/LocalAICommands/CommandExecutorError.h"

namespace Corvane {

LocalAIIngestOutputWriterError::LocalAIIngestOutputWriterError(Code code, QString path, QString reason, QString message)
    : ComponentError(code, std::move(message), ErrorDomain::export_,
                     code == Code::writeFailed ? std::optional(ErrorKind::exportTargetUnreachable) : std::nullopt)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
{
}

LocalAIIngestOutputWriterError LocalAIIngestOutputWriterError::writeFailed(QString path, QString message)
{
    // Built before path and message are moved from. Both go into one arg call, so a "%2" inside
    // the path is not taken for a placeholder.
    QString text =
        QStringLiteral("writeFailed(path: %1, message: %2)").arg(quotedLiteral(path), quotedLiteral(message));
    return {Code::writeFailed, std::move(path), std::move(message), std::move(text)};
}

LocalAIIngestOutputWriterError LocalAIIngestOutputWriterError::emptyFilename()
{
    return {Code::emptyFilename, {}, {}, QStringLiteral("emptyFilename")};
}

LocalAIIngestOutputWriterError LocalAIIngestOutputWriterError::outsideVault(QString path)
{
    QString text = QStringLiteral("outsideVault(path: %1)").arg(quotedLiteral(path));
    return {Code::outsideVault, std::move(path), {}, std::move(text)};
}

} // namespace Corvane
