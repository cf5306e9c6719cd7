#pragma once

#include "Integrations/MeetingHooks/MeetingLinkOpener.h"

namespace Corvane {

// Opens links through the desktop's URL handlers (xdg-open and friends).
class RealMeetingLinkOpener final : public MeetingLinkOpener
{
public:
    QCoro::Task<bool> open(QUrl url) override;
};

} // namespace Corvane
