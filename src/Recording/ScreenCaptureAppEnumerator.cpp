#include "Recording/ScreenCaptureAppEnumerator.h"

#include "Platform/ApplicationIdentifier.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Logging/Logger.h"

#include <QCollator>

#include <algorithm>
#include <unordered_set>

namespace Corvane {

namespace {

const Logger &enumeratorLog()
{
    static const Logger log = Logger::make(QStringLiteral("ScreenCaptureAppEnumerator"));
    return log;
}

QString identifierOf(const PulseClient &client)
{
    return applicationIdentifier(client.applicationId, client.processBinary);
}

} // namespace

LiveScreenCaptureAppEnumerator::LiveScreenCaptureAppEnumerator(std::shared_ptr<PulseContext> context)
    : m_context(std::move(context))
{
}

std::vector<ScreenCaptureApp> LiveScreenCaptureAppEnumerator::applicationsFrom(const std::vector<PulseClient> &clients)
{
    std::vector<ScreenCaptureApp> apps;
    std::unordered_set<QString> seen;
    for (const PulseClient &client : clients) {
        const QString id = identifierOf(client);
        const QString name = client.applicationName.trimmed();
        if (id.isEmpty() || name.isEmpty())
            continue;
        // Several instances of one application: the first reported wins.
        if (!seen.insert(id).second)
            continue;
        apps.push_back({id, id, name, client.processId});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(apps.begin(), apps.end(), [&](const ScreenCaptureApp &a, const ScreenCaptureApp &b) {
        const int byName = collator.compare(a.applicationName, b.applicationName);
        if (byName != 0)
            return byName < 0;
        return a.bundleIdentifier < b.bundleIdentifier;
    });
    return apps;
}

QCoro::Task<std::vector<ScreenCaptureApp>> LiveScreenCaptureAppEnumerator::shareableApplications()
{
    const auto clients = m_context->clients();
    if (!clients) {
        const QString text = m_context->errorString();
        enumeratorLog().error(u"Listing the sound server's applications failed: %1", pub(text));
        throw ScreenCaptureAppEnumeratorError(ScreenCaptureAppEnumeratorErrorCode::shareableContentFailed, text,
                                              ErrorDomain::audio, ErrorKind::audioDeviceUnavailable);
    }
    co_return applicationsFrom(*clients);
}

} // namespace Corvane
