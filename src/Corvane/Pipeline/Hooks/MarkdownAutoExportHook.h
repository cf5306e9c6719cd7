#pragma once

// Writes every saved transcript as a Markdown note into the user's vault when
// "autoExport.enabled" is on and a vault is configured, reports the note to
// the pipeline, and then starts the user's local AI commands over it.
//
// The commands run detached (the hook returns once the note is written), so
// a transcript never waits for a slow tool. They outlive the hook and its
// pipeline, which are released as soon as the entry ends (cancelling them then
// would lose the user's command runs); the runner bounds each run with its
// own time limit and keeps itself alive until the run has ended.
// The destination subfolder is the context's (a watched folder's, as it is)
// or the setting's, cleaned by DestinationSubfolder; either always goes
// through the vault writer, which refuses ".." and folders outside the vault. Failures are logged and, when a reporter is given, counted.

#include "Corvane/Pipeline/PostTranscribeHook.h"
#include "Platform/Cancellation.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace Corvane {

class AnalyticsClient;
class ErrorAnalytics;
class ExportFolderStore;
class LocalAIIngestRunner;
class UserDefaults;

class MarkdownAutoExportHook final : public PostTranscribeHook
{
public:
    struct Services
    {
        ExportFolderStore &vaultStore;
        UserDefaults &defaults;
        std::function<void(const QUrl &)> didExportTo;            // may be empty
        std::shared_ptr<LocalAIIngestRunner> localAIIngestRunner; // null: no commands
        AnalyticsClient *analytics = nullptr;                     // may be null
        ErrorAnalytics *errorAnalytics = nullptr;                 // may be null
    };

    explicit MarkdownAutoExportHook(Services services);

    QCoro::Task<void> run(PostTranscribeContext context) override;

    // The label of a marker without one, in notes written into the vault.
    static QString untitledMarkerLabel();

private:
    Services m_services;
};

} // namespace Corvane
