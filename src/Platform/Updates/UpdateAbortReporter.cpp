/*
 * Sorts aborted updates into error kinds, then logs them and records an analytics event. Both
 * report methods meet in reportAbort(), which asks classifyAbort() first; a failed feed check is
 * translated into the updater's domain and a code so that it follows the same path.
 */
#include "Platform/Updates/UpdateAbortReporter.h"

#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Updates/UpdateCheckError.h"

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("AppUpdater"));
    return logger;
}

} // namespace

UpdateAbortReporter::UpdateAbortReporter(std::shared_ptr<ErrorAnalytics> errorAnalytics)
    : m_errorAnalytics(std::move(errorAnalytics))
{
}

std::optional<ErrorKind> UpdateAbortReporter::classifyAbort(const QString &domain, int code)
{
    // The benign code has to leave here: 1001 lies in none of the ranges below and would otherwise
    // come out as an install failure.
    if (domain != QLatin1String(updaterErrorDomain) || code == benignCode)
        return std::nullopt;
    if ((code >= 1 && code <= 7) || code == 1000 || (code >= 1002 && code <= 1007))
        return ErrorKind::updateAppcastFetchFailed;
    if (code == 2000 || code == 2001)
        return ErrorKind::updateDownloadFailed;
    if (code == 3001 || code == 3002)
        return ErrorKind::updateSignatureInvalid;
    return ErrorKind::updateInstallFailed;
}

void UpdateAbortReporter::reportAbort(const QString &domain, int code, const QString &description)
{
    const auto kind = classifyAbort(domain, code);
    if (!kind) {
        log().debug(u"Update abort ignored (benign or not from the updater): %1 %2", pub(domain), pub(code));
        return;
    }
    log().error(u"Update aborted: kind=%1 code=%2 detail=%3", pub(rawValue(*kind)), pub(code), pub(description));
    // The event carries the kind but not the code or description, which appear only in the log.
    if (m_errorAnalytics)
        m_errorAnalytics->record(ErrorReport{ErrorDomain::update, *kind, 0, false, false, std::nullopt});
}

// Failures other than notConfigured are passed on as code 1, which classifyAbort() maps to a
// failed fetch.
void UpdateAbortReporter::reportCheckFailure(const UpdateCheckError &error)
{
    // An address nobody configured is no failure of the feed.
    const int code = error.code() == UpdateCheckErrorCode::notConfigured ? benignCode : 1;
    reportAbort(QString::fromLatin1(updaterErrorDomain), code, error.message());
}

} // namespace Corvane
