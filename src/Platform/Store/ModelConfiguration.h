#pragma once

#include <QDateTime>
#include <QString>

namespace Corvane {

// Where a container keeps its records.
struct ModelConfiguration
{
    QString storePath; // the SQLite file; ignored in memory
    bool isStoredInMemoryOnly = false;
    bool allowsSave = true;
    // Set when the file passed ModelContainer::checkIntegrity() just before:
    // when it last passed the full check. Opening it does not check it again.
    QDateTime lastFullIntegrityCheck;

    static ModelConfiguration file(const QString &path) { return {path, false, true, {}}; }
    static ModelConfiguration checkedFile(const QString &path, const QDateTime &lastFullCheck)
    {
        return {path, false, true, lastFullCheck};
    }
    static ModelConfiguration inMemory() { return {QString(), true, true, {}}; }
};

} // namespace Corvane
