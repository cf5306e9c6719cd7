/*
 * Narrows a text down step by step: blank, malformed, not http(s), without a host, and last the
 * host itself. Hosts accepted with any path are tried before those tied to a path prefix, and both
 * lists are compared through hostBelongsTo().
 */
#include "Integrations/MeetingHooks/MeetingLinkValidator.h"

namespace Corvane::MeetingLinkValidator {

const QStringList &meetingHosts()
{
    static const QStringList hosts = {QStringLiteral("zoom.us"), QStringLiteral("teams.microsoft.com"),
                                      QStringLiteral("meet.google.com"), QStringLiteral("webex.com"),
                                      QStringLiteral("whereby.com")};
    return hosts;
}

const std::vector<std::pair<QString, QString>> &pathScopedHosts()
{
    static const std::vector<std::pair<QString, QString>> hosts = {
        {QStringLiteral("slack.com"), QStringLiteral("/call")}};
    return hosts;
}

bool hostBelongsTo(const QString &host, const QString &domain)
{
    // Case counts here, so both arguments must be lower case already. Without the added dot, a
    // name that merely ends in the domain's letters would pass.
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

MeetingLinkValidationResult validate(const std::optional<QString> &text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return MeetingLinkValidationFailure::clipboardEmpty();
    // Strict mode refuses malformed input that the default tolerant mode would try to repair.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return MeetingLinkValidationFailure::notAURL();
    const QString scheme = url.scheme().toLower();
    // A link typed without its scheme, such as "zoom.us/j/1", parses as a relative URL and ends
    // here.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return MeetingLinkValidationFailure::notAURL();
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return MeetingLinkValidationFailure::notAURL();
    for (const QString &domain : meetingHosts()) {
        if (hostBelongsTo(host, domain))
            return url;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    for (const auto &[domain, prefix] : pathScopedHosts()) {
        // "app.slack.com/call/T1" passes; "app.slack.com/client/T1" ends below as notMeetingHost
        // with the host "app.slack.com".
        if (hostBelongsTo(host, domain) && path.startsWith(prefix))
            return url;
    }
    return MeetingLinkValidationFailure::notMeetingHost(host);
}

} // namespace Corvane::MeetingLinkValidator
