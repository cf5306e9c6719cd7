#pragma once

// The record store every service of a container shares: one container, whose
// main context is the context of every main-thread service.
//
// production() opens (or creates and migrates) the on-disk store and throws
// StoreError when it cannot; the file is then left exactly as it was, and no
// other service has been built. Its integrity check (the full one reads the
// whole file) runs on a worker before the GUI thread opens it. demo() is an
// empty store in memory, private to that container.

#include <QCoroTask>

#include <memory>

namespace Corvane {

class ModelContainer;

struct PersistenceServices
{
    std::shared_ptr<ModelContainer> modelContainer;

    static QCoro::Task<PersistenceServices> production();
    static PersistenceServices demo();
};

} // namespace Corvane
