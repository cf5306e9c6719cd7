#include "Integrations/Destinations/LogseqFolderStore.h"

#include "Integrations/Destinations/DestinationsSettings.h"

namespace Corvane {

LogseqFolderStore::LogseqFolderStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_folder(defaults, DestinationsSettings::logseqPagesFolderBookmark,
               Logger::make(QStringLiteral("LogseqFolderStore")), {QStringLiteral("folder")})
{
    m_status = m_folder.resolveStored();
}

void LogseqFolderStore::setStatus(LogseqFolderStatus status)
{
    if (status == m_status)
        return;
    m_status = std::move(status);
    Q_EMIT folderStatusChanged();
}

void LogseqFolderStore::pickPagesFolder(const std::optional<QUrl> &chosen)
{
    setStatus(m_folder.adoptPicked(chosen));
}

void LogseqFolderStore::persistAndAdopt(const QString &path)
{
    setStatus(m_folder.persistAndAdopt(path));
}

} // namespace Corvane

#include "moc_LogseqFolderStore.cpp"
