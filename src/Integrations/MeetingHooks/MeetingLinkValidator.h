#pragma once

// Whether a text (pasted by the user) is a link to a known meeting service.
// The text is trimmed; it must be an http(s) URL with a host. The host must
// be one of the services' hosts exactly, or a subdomain of one (a dot before
// it): "us02web.zoom.us" is Zoom, "evilzoom.us" is not. Slack links count
// only for calls (a path starting with "/call"). Pure; any thread.

#include "Integrations/MeetingHooks/MeetingLinkValidation.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace Corvane::MeetingLinkValidator {

// Hosts accepted with any path, in the order they are tested.
const QStringList &meetingHosts();
// Hosts accepted only with a path prefix.
const std::vector<std::pair<QString, QString>> &pathScopedHosts();

// `host` is `domain` or one of its subdomains.
bool hostBelongsTo(const QString &host, const QString &domain);

MeetingLinkValidationResult validate(const std::optional<QString> &text);

} // namespace Corvane::MeetingLinkValidator
