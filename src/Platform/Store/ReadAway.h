#pragma once

// One read of the store, away from the calling thread (the GUI thread):
//
//   auto reading = Corvane::readAway(context, [](ModelContext &reader) { return reader.fetchCount(all); });
//   const qint64 count = co_await std::move(reading);
//
// `read` runs on a worker over a read context of its own
// (ModelContainer::makeReadContext(), made here and used and destroyed on the
// worker), so the calling thread never waits for it; it sees what was saved
// when it starts. Where no second connection can see what `context` sees (an
// in-memory store, a context holding unsaved work) or none can be opened
// (logged), `read` runs over `context` itself, at once, on this thread, as
// the only way to read it. `read` touches nothing but the context it is given
// and what it captured by value, and returns plain values (never records:
// those belong to the context that read them). Its exception reaches the
// awaiting coroutine. A screen that reads again and again (a search as it is
// typed) reads through a KeptReader instead, which keeps its connection and
// its page cache from read to read.

#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Worker.h"

#include <QCoroTask>

#include <memory>
#include <type_traits>

namespace Corvane {

// Whether a second connection can see what `context` sees: a store in a
// file and no unsaved work in `context`.
bool readsBeside(const ModelContext &context);

// The read context `readAway` would read through: none where only `context`
// can see what it holds or no second connection opens (logged).
std::unique_ptr<ModelContext> readContextBeside(ModelContext &context);

template<typename F>
auto readAway(ModelContext &context, F read) -> QCoro::Task<std::invoke_result_t<F &, ModelContext &>>
{
    std::unique_ptr<ModelContext> reader = readContextBeside(context);
    if (!reader)
        co_return read(context);
    auto shared = std::make_shared<std::unique_ptr<ModelContext>>(std::move(reader));
    // Named first: g++ 12 destroys a lambda's captures twice when it is
    // written inside the co_await expression.
    auto work = runOnWorker([shared, read = std::move(read)]() mutable {
        // Destroyed here, on the worker, also when the read throws.
        const std::unique_ptr<ModelContext> own = std::move(*shared);
        return read(*own);
    });
    co_return co_await std::move(work);
}

} // namespace Corvane
