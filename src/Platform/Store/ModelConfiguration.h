#pragma once

#include <QString>

namespace Corvane {

// Where a container keeps its records.
struct ModelConfiguration
{
    QString storePath; // the SQLite file; ignored in memory
    bool isStoredInMemoryOnly = false;
    bool allowsSave = true;
    // The file passed ModelContainer::passesIntegrityCheck() just before, so
    // opening it does not check it again.
    bool integrityChecked = false;

    static ModelConfiguration file(const QString &path) { return {path, false, true}; }
    static ModelConfiguration checkedFile(const QString &path) { return {path, false, true, true}; }
    static ModelConfiguration inMemory() { return {QString(), true, true}; }
};

} // namespace Corvane
