#pragma once

// The on-device session of this system: there is no on-device text
// translation engine, so every batch fails with that reason (the caller shows
// it; nothing is ever made up).

#include "Translation/OnDeviceTranslationSession.h"

namespace Corvane {

class UnavailableTranslationSession final : public OnDeviceTranslationSession
{
public:
    static QString reason();

    QCoro::Task<QList<Response>> translations(QList<Request> requests) override;
};

} // namespace Corvane
