#pragma once

#include "Platform/ComponentError.h"

#include <QNetworkReply>
#include <QString>

namespace Corvane {

// The request never got an answer. `timedOut` is our own flag: an exchange we
// gave up on for time is told apart from one the user cancelled, since the
// transport reports both as an abort.
// Network domain; the kind follows the transport error (a timeout of ours is
// network_timeout).
class HttpTransportError : public ComponentError<QNetworkReply::NetworkError>
{
public:
    HttpTransportError(QNetworkReply::NetworkError code, QString description, bool timedOut);

    const QString &description() const { return message(); }
    bool timedOut() const { return m_timedOut; }

private:
    bool m_timedOut;
};

} // namespace Corvane
