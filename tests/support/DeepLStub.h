#pragma once

// A loopback stand-in for the DeepL service speaking its documented v2
// shapes: POST /v2/translate answers one translation per text ("<TARGET>:
// <text>", with the usage headers), GET /v2/usage answers the account's
// character count and limit. Tests change the answers to show faults.

#include "support/HttpTestServer.h"

namespace Corvane::Testing {

class DeepLStub
{
public:
    DeepLStub();

    HttpTestServer server;
    // Translations left out of (negative) or added to each answer.
    int answerCountDelta = 0;
    // Status and body of translate answers; 0 answers normally.
    int translateStatus = 0;
    QByteArray translateBody;
    // A target code ("FR") whose requests answer 456, as a used-up quota.
    std::string failingTarget;
    // Usage the usage endpoint reports; the headers report `headerCount`.
    qint64 usageCount = 180118;
    qint64 usageLimit = 500000;
    QByteArray headerCount = "1200";
    bool usageEndpointWorks = true;

    QString origin() const;
    QList<RecordedRequest> translateRequests() const { return server.requests(QStringLiteral("/v2/translate")); }
    QList<RecordedRequest> usageRequests() const { return server.requests(QStringLiteral("/v2/usage")); }
};

} // namespace Corvane::Testing
