/*
 * Fetches an update feed over HTTP and picks the release with the greatest version. check()
 * suspends while the request runs, then hands the body to parseFeed() and compares the newest
 * entry with the running version. Transport errors, statuses other than 200 and unusable feeds
 * leave as UpdateCheckError, whereas an empty Result means nothing newer was listed.
 */
#include "Platform/Updates/AppcastUpdateChecker.h"

#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/HttpTransportError.h"
#include "Platform/Updates/UpdateCheckError.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace Corvane {

namespace {

// Keeps only the leading numeric part: "2.4.0-beta" becomes 2.4.0, and text that starts with no
// digit becomes a null version, which parseFeed() treats as absent.
QVersionNumber versionFrom(const QString &text)
{
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text.trimmed(), &suffix);
    return version;
}

} // namespace

AppcastUpdateChecker::AppcastUpdateChecker(HttpSession &session, QVersionNumber runningVersion,
                                           std::chrono::milliseconds timeout)
    : m_session(session)
    , m_runningVersion(std::move(runningVersion))
    , m_timeout(timeout)
{
}

std::vector<AppcastRelease> AppcastUpdateChecker::parseFeed(const QByteArray &document)
{
    std::vector<AppcastRelease> releases;
    QXmlStreamReader xml(document);
    // Empty outside an item, which keeps the channel's own title from being read as a release's.
    std::optional<AppcastRelease> item;
    QVersionNumber shortVersion;
    QVersionNumber buildVersion;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The local name, without namespace prefix. It is a view into the reader's data, so it
            // is compared before readElementText() moves the reader on.
            const auto name = xml.name();
            if (name == QLatin1String("item")) {
                item = AppcastRelease{};
                shortVersion = {};
                buildVersion = {};
            } else if (item && name == QLatin1String("title")) {
                item->title = xml.readElementText().trimmed();
            } else if (item && name == QLatin1String("shortVersionString")) {
                shortVersion = versionFrom(xml.readElementText());
            } else if (item && name == QLatin1String("version")) {
                buildVersion = versionFrom(xml.readElementText());
            } else if (item && name == QLatin1String("releaseNotesLink")) {
                item->releaseNotesURL = QUrl(xml.readElementText().trimmed());
            } else if (item && name == QLatin1String("enclosure")) {
                // Attributes only fill a version that is still missing, while the element branches
                // above assign regardless, so an element wins whether it stands before or after
                // the enclosure.
                for (const auto &attribute : xml.attributes()) {
                    const auto attributeName = attribute.name();
                    if (attributeName == QLatin1String("url"))
                        item->downloadURL = QUrl(attribute.value().toString());
                    else if (attributeName == QLatin1String("shortVersionString") && shortVersion.isNull())
                        shortVersion = versionFrom(attribute.value().toString());
                    else if (attributeName == QLatin1String("version") && buildVersion.isNull())
                        buildVersion = versionFrom(attribute.value().toString());
                }
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item") && item) {
            // With 2.4.0 and build 310 the release is 2.4.0; with the build alone it is 310.
            item->version = shortVersion.isNull() ? buildVersion : shortVersion;
            if (!item->version.isNull())
                releases.push_back(*item);
            item.reset();
        }
    }
    // The loop also ends on a parse error, so a feed cut off halfway arrives here and the releases
    // gathered before the break are discarded.
    if (xml.hasError()) {
        throw UpdateCheckError(UpdateCheckError::Code::malformedFeed,
                               QStringLiteral("The update feed is not readable: %1").arg(xml.errorString()));
    }
    if (releases.empty())
        throw UpdateCheckError(UpdateCheckError::Code::malformedFeed,
                               QStringLiteral("The update feed lists no release."));
    return releases;
}

// The address and token are taken by value, so they survive the suspension in the coroutine's
// frame; the checker itself is used after it and must outlive the task.
QCoro::Task<AppcastUpdateChecker::Result> AppcastUpdateChecker::check(QUrl feedURL, CancellationToken token)
{
    if (!feedURL.isValid() || feedURL.isEmpty())
        throw UpdateCheckError(UpdateCheckError::Code::notConfigured, QStringLiteral("No update feed is configured."));
    HttpRequest request;
    request.url = feedURL;
    request.timeout = m_timeout;
    HttpResponse response;
    try {
        auto send = m_session.send(request, token);
        response = co_await std::move(send);
    } catch (const HttpTransportError &error) {
        throw UpdateCheckError(UpdateCheckError::Code::unreachable,
                               QStringLiteral("The update feed did not answer: %1").arg(error.message()));
    }
    token.throwIfCancelled();
    if (response.status != 200) {
        throw UpdateCheckError(UpdateCheckError::Code::httpStatus,
                               QStringLiteral("The update feed answered with status %1.")
                                   .arg(response.status ? QString::number(*response.status) : QStringLiteral("none")));
    }
    const std::vector<AppcastRelease> releases = parseFeed(response.body);
    // parseFeed() throws rather than return an empty list, so the iterator can be dereferenced.
    // Segments compare as numbers: 2.10.0 beats 2.9.0. Among equal versions the first listed is
    // kept.
    const auto newest = std::max_element(
        releases.begin(), releases.end(),
        [](const AppcastRelease &a, const AppcastRelease &b) { return a.version < b.version; });
    if (newest->version > m_runningVersion)
        co_return Result{*newest};
    co_return Result{};
}

} // namespace Corvane
