#pragma once

// Asks the update feed whether a newer release than the running one exists.
// The feed is an RSS document whose items each describe a release: the
// version is read from the item's "shortVersionString" (else "version")
// element, or the same attributes of its enclosure, whatever namespace
// prefix the feed uses; the enclosure's url is the download. The newest
// version of all items counts; it is "available" only when it is greater than
// the running version. Nothing is downloaded or installed.
//
// Errors are UpdateCheckError: no address configured, no answer, a status
// other than 200, or a feed without any versioned release (the answer body
// is never trusted further than that). Main thread (the session's).

#include "Platform/Cancellation.h"
#include "Platform/Updates/AppcastRelease.h"

#include <QByteArray>
#include <QUrl>
#include <QVersionNumber>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

namespace Corvane {

class HttpSession;

class AppcastUpdateChecker
{
public:
    struct Result
    {
        std::optional<AppcastRelease> newer; // none: the running version is current
    };

    // How long the feed may take to answer before the check fails.
    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::seconds(20)};

    // `session` must outlive the checker.
    AppcastUpdateChecker(HttpSession &session, QVersionNumber runningVersion,
                         std::chrono::milliseconds timeout = defaultTimeout);

    QCoro::Task<Result> check(QUrl feedURL, CancellationToken token = {});

    // The releases of a feed document; throws UpdateCheckError(malformedFeed).
    static std::vector<AppcastRelease> parseFeed(const QByteArray &document);

private:
    HttpSession &m_session;
    QVersionNumber m_runningVersion;
    std::chrono::milliseconds m_timeout;
};

} // namespace Corvane
