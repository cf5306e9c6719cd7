#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Corvane {

// The text to check for a meeting link: a URL on the clipboard wins over
// plain text; the plain text is returned as it is (untrimmed, maybe empty),
// nothing when the clipboard holds neither.
class MeetingLinkPasteboard
{
public:
    virtual ~MeetingLinkPasteboard() = default;
    virtual QCoro::Task<std::optional<QString>> readLink() = 0;
};

} // namespace Corvane
