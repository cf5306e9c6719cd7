/*
 * Builds the index row for a newly installed model from its catalog entry and folder, without
 * inserting or saving it.
 */
#include "Transcription/SpeechModels/ModelStore.h"

#include "Transcription/SpeechModels/ModelStoragePaths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

namespace Corvane {

std::shared_ptr<InstalledModel> ModelStore::makeRow(const ModelCatalogEntry &entry, const QUrl &folder, bool isDefault)
{
    // The trailing slash has to go first: QFileInfo("/m/base/").fileName() is empty, while
    // "/m/base" gives "base".
    return InstalledModel::make(
        QUuid::createUuid(), entry.variantID, entry.displayName, entry.sizeMB, QDateTime::currentDateTimeUtc(),
        QFileInfo(ModelStoragePaths::localPath(folder)).fileName(), std::nullopt, isDefault, entry.supportedLanguages);
}

} // namespace Corvane
