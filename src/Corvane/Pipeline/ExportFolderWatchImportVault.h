#pragma once

// Watched files move into the vault's "source" folder when the user has a
// vault: the vault folder store seen as the watch-import entry needs it.

#include "Corvane/Pipeline/WatchImportVault.h"

namespace Corvane {

class ExportFolderStore;

class ExportFolderWatchImportVault final : public WatchImportVault
{
public:
    explicit ExportFolderWatchImportVault(ExportFolderStore &vaultStore);

    bool isConfigured() const override;
    QString ensureSourceFolder() override;

private:
    ExportFolderStore &m_vaultStore;
};

} // namespace Corvane
