#pragma once

// Creates a page for every saved transcript in the connected Notion database
// when "autoExport.notion.enabled" is on. The configuration and the token are
// read afresh at each run; a missing configuration, database or token skips
// the export. Failures are logged only; the token never is.

#include "Corvane/Pipeline/PostTranscribeHook.h"

namespace Corvane {

class NotionIntegrationConfigStore;
class RemoteExporter;
class UserDefaults;

class NotionAutoExportHook final : public PostTranscribeHook
{
public:
    NotionAutoExportHook(RemoteExporter &notionExporter, NotionIntegrationConfigStore &configStore,
                         UserDefaults &defaults);

    QCoro::Task<void> run(PostTranscribeContext context) override;

private:
    RemoteExporter &m_exporter;
    NotionIntegrationConfigStore &m_configStore;
    UserDefaults &m_defaults;
};

} // namespace Corvane
