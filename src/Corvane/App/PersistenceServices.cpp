/*
 * Opens the record store on disk, once a worker has checked the file, or makes an empty one in
 * memory.
 */
#include "Corvane/App/PersistenceServices.h"

#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Worker.h"

namespace Corvane {

QCoro::Task<PersistenceServices> PersistenceServices::production()
{
    // The path is worked out on the calling thread, as the lambda is built; the worker gets a
    // copy.
    auto checking =
        runOnWorker([path = ModelContainerFactory::storePath()] { return ModelContainer::checkIntegrity(path); });
    const ModelContainer::Integrity checked = co_await std::move(checking);
    co_return PersistenceServices{
        std::shared_ptr<ModelContainer>(ModelContainerFactory::makePersistentContainer(checked))};
}

PersistenceServices PersistenceServices::demo()
{
    return {std::shared_ptr<ModelContainer>(ModelContainerFactory::makeInMemoryContainer())};
}

} // namespace Corvane
