#pragma once

// The on-device translation engine's batch call for one language pair: one
// request per text, each with a client identifier, and the answers as the
// engine gives them (any order, possibly incomplete). This system has no
// on-device text translation engine, so production builds make the
// unavailable session, which fails every batch with its reason; the batch
// translator over it is kept so that an engine can be added behind this one
// seam.

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

class OnDeviceTranslationSession
{
public:
    struct Request
    {
        QString sourceText;
        QString clientIdentifier;
    };
    struct Response
    {
        std::optional<QString> clientIdentifier;
        QString targetText;
    };

    virtual ~OnDeviceTranslationSession() = default;
    // Throws std::exception (any kind) when the engine cannot translate.
    virtual QCoro::Task<QList<Response>> translations(QList<Request> requests) = 0;
};

} // namespace Corvane
