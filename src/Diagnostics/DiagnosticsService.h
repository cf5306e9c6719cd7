#pragma once

#include "Diagnostics/DiagnosticReport.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// Saved diagnostic reports: subscribing to new ones, listing them and
// preparing a mail link that carries the newest. No operation fails.
class DiagnosticsService
{
public:
    virtual ~DiagnosticsService() = default;

    // The folder the reports are saved in; readable at any time.
    virtual QString diagnosticsDirectory() const = 0;
    // Starts receiving payloads; a no-op when already registered.
    virtual QCoro::Task<void> registerForReports() = 0;
    // Stops receiving payloads; a no-op when not registered.
    virtual QCoro::Task<void> unregisterForReports() = 0;
    // The saved reports, newest first.
    virtual QCoro::Task<QList<DiagnosticReport>> listReports() = 0;
    // A "mailto:" link to `recipient` describing the newest report; nothing
    // when there is no report.
    virtual QCoro::Task<std::optional<QUrl>> composeMailto(QString recipient) = 0;

    // The setting that decides at start-up whether to register.
    static constexpr QLatin1StringView shareEnabledKey{"diagnostics.shareEnabled"};

    // The mail link for one report and its payload text: subject
    // "Corvane diagnostic report — <id>", body the payload (cut to 2000
    // characters as the user sees them) and where the full report lies.
    static std::optional<QUrl> mailtoLink(const QString &recipient, const DiagnosticReport &report,
                                          const QString &payload);
};

} // namespace Corvane
