#include "Corvane/App/PersistenceServices.h"

#include "Persistence/ModelContainerFactory.h"

namespace Corvane {

PersistenceServices PersistenceServices::production()
{
    return {std::shared_ptr<ModelContainer>(ModelContainerFactory::makePersistentContainer())};
}

PersistenceServices PersistenceServices::demo()
{
    return {std::shared_ptr<ModelContainer>(ModelContainerFactory::makeInMemoryContainer())};
}

} // namespace Corvane
