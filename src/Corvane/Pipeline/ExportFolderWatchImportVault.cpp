/*
 * Asks the vault store afresh on each call and keeps no state of its own; the store is held by
 * reference and must outlive this object.
 */
#include "Corvane/Pipeline/ExportFolderWatchImportVault.h"

#include "Integrations/Destinations/ExportFolderStore.h"

namespace Corvane {

ExportFolderWatchImportVault::ExportFolderWatchImportVault(ExportFolderStore &vaultStore)
    : m_vaultStore(vaultStore)
{
}

bool ExportFolderWatchImportVault::isConfigured() const
{
    return std::holds_alternative<FolderConfigured>(m_vaultStore.vaultStatus());
}

QString ExportFolderWatchImportVault::ensureSourceFolder()
{
    return m_vaultStore.ensureSubfolders().source;
}

} // namespace Corvane
