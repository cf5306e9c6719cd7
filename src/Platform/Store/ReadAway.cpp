/*
 * Decides whether a read can use a second connection and opens one if so. A null result makes
 * readAway() read over the caller's own context.
 */
#include "Platform/Store/ReadAway.h"

namespace Corvane {

bool readsBeside(const ModelContext &context)
{
    return !context.container().configuration().isStoredInMemoryOnly && !context.hasChanges();
}

std::unique_ptr<ModelContext> readContextBeside(ModelContext &context)
{
    ModelContainer &container = context.container();
    if (!readsBeside(context))
        return nullptr;
    try {
        // Other exceptions than StoreError pass through to the caller.
        return container.makeReadContext();
    } catch (const StoreError &error) {
        Logger::make(QStringLiteral("ModelContainer"))
            .error(u"No read connection, reading on this thread: %1", pub(error.message()));
        return nullptr;
    }
}

} // namespace Corvane
