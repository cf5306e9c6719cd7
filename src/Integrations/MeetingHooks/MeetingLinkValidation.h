#pragma once

#include <QString>
#include <QUrl>

#include <variant>

namespace Corvane {

// Why a text is not a meeting link: it is empty, it is no web URL, or its
// host (lower-cased) is no meeting service's.
struct MeetingLinkValidationFailure
{
    enum class Kind { notMeetingHost, clipboardEmpty, notAURL };
    Kind kind = Kind::notAURL;
    QString host; // notMeetingHost only

    static MeetingLinkValidationFailure notMeetingHost(QString host) { return {Kind::notMeetingHost, std::move(host)}; }
    static MeetingLinkValidationFailure clipboardEmpty() { return {Kind::clipboardEmpty, {}}; }
    static MeetingLinkValidationFailure notAURL() { return {Kind::notAURL, {}}; }
    bool operator==(const MeetingLinkValidationFailure &) const = default;
};

// A valid link (the parsed URL, unchanged) or the reason it is not one.
using MeetingLinkValidationResult = std::variant<QUrl, MeetingLinkValidationFailure>;

} // namespace Corvane
