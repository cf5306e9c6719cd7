#pragma once

// Decides whether an aborted update is worth reporting and reports it: one
// error-level log line and one "error_occurred" event (update domain, retry
// count 0, neither retryable nor user-facing) per abort. Errors of other
// domains, and the benign code 1001 (nothing to update), are logged at debug
// level only. Nothing is shown to the user.
//
// The updater's codes: 1–7, 1000, 1002–1007 the feed could not be fetched;
// 2000–2001 the download failed; 3001–3002 the signature is invalid; 3000
// and every other code the install failed. The appcast check reports its
// failures through reportCheckFailure(). Main thread.

#include "Platform/ErrorTaxonomy.h"

#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

class ErrorAnalytics;
class UpdateCheckError;

class UpdateAbortReporter
{
public:
    static constexpr char updaterErrorDomain[] = "com.norrik.Corvane.Updates";
    static constexpr int benignCode = 1001;

    // `errorAnalytics` may be null (analytics off): then only the log line.
    explicit UpdateAbortReporter(std::shared_ptr<ErrorAnalytics> errorAnalytics);

    // The kind to report, or none to ignore.
    static std::optional<ErrorKind> classifyAbort(const QString &domain, int code);

    void reportAbort(const QString &domain, int code, const QString &description);
    void reportCheckFailure(const UpdateCheckError &error);

private:
    std::shared_ptr<ErrorAnalytics> m_errorAnalytics;
};

} // namespace Corvane
