#pragma once

// Reads of the store away from the calling thread (the GUI thread) through
// one read connection kept from read to read, for a screen that reads often
// (a search typed word by word):
//
//   KeptReader m_reader{context.container()};
//   auto reading = m_reader.read(context, [](ModelContext &reader) { return reader.fetchCount(all); });
//   const qint64 count = co_await std::move(reading);
//
// As readAway(), except that the read context is made by the first read and
// kept, on one thread of its own, for the reads after it: each read runs in a
// fresh read transaction (see ModelContext::renewRead()), so it sees every
// save made before it starts, and the connection's page cache (larger than
// a connection's default) is warm from the reads before while nothing was
// saved in between. Between reads the connection holds no state of the
// store, so the write-ahead log merges as usual. Reads run one after
// another, in the order they were asked for.
//
// A read that fails for any reason but cancellation (CancelledError) lets
// the kept context go, so the next read opens a new connection. The context
// goes when the reader is destroyed or released, and before its container
// closes (the container waits for every read context): each waits for the
// read running then. Where readAway() would read over `context` itself (an
// in-memory store, unsaved work in `context`, no second connection), so does
// this. Made, used and destroyed on the container's thread.

#include "Platform/Cancellation.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ReadAway.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Worker.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <type_traits>

namespace Corvane {

class KeptReader
{
public:
    explicit KeptReader(ModelContainer &container);
    ~KeptReader();
    KeptReader(const KeptReader &) = delete;
    KeptReader &operator=(const KeptReader &) = delete;

    // Lets the kept context go (on its thread, after the read running then);
    // the next read opens a new one.
    void release();
    // The page cache the kept connection may grow to, in KiB.
    static constexpr int kCacheKiB = 16 * 1024;

    // Whether a read context is kept now (for tests).
    bool isKeeping() const;

    template<typename F>
    auto read(ModelContext &context, F read) -> QCoro::Task<std::invoke_result_t<F &, ModelContext &>>
    {
        if (!m_container || &context.container() != m_container)
            throw StoreError(StoreError::Code::cannotOpen,
                             QStringLiteral("The store this reader read is closed or another one"));
        // Only made here, on the container's thread, so that none is made
        // once the container has started to close.
        std::unique_ptr<ModelContext> fresh;
        if (!m_kept->held.load()) {
            fresh = readContextBeside(context);
            if (!fresh)
                co_return read(context);
            m_kept->held = true;
        } else if (!readsBeside(context)) {
            // Unsaved work in `context`: only it can see it.
            co_return read(context);
        }
        auto handed = std::make_shared<std::unique_ptr<ModelContext>>(std::move(fresh));
        // Named first: g++ 12 destroys a lambda's captures twice when it is
        // written inside the co_await expression.
        auto work = runOnWorker(
            [kept = m_kept, handed, read = std::move(read)]() mutable {
                if (*handed)
                    kept->take(std::move(*handed));
                if (!kept->context)
                    throw StoreError(StoreError::Code::cannotOpen,
                                     QStringLiteral("The read connection was lost by the read before"));
                try {
                    if constexpr (std::is_void_v<std::invoke_result_t<F &, ModelContext &>>) {
                        read(*kept->context);
                        kept->renew();
                    } else {
                        auto result = read(*kept->context);
                        kept->renew();
                        return result;
                    }
                } catch (const CancelledError &) {
                    kept->renew();
                    throw;
                } catch (...) {
                    kept->drop();
                    throw;
                }
            },
            &m_thread);
        co_return co_await std::move(work);
    }

private:
    // Shared with the reads on the kept context's thread.
    struct Kept
    {
        // That thread only.
        std::unique_ptr<ModelContext> context;
        // Whether a context was handed over and not let go since.
        std::atomic<bool> held = false;
        // On the kept context's thread: keeps `fresh` for the reads to come.
        void take(std::unique_ptr<ModelContext> fresh);
        // On the kept context's thread: a fresh read transaction for the
        // next read (the context goes when that fails).
        void renew() noexcept;
        // On the kept context's thread: lets the context go.
        void drop() noexcept;
    };

    QPointer<ModelContainer> m_container;
    QMetaObject::Connection m_closing;
    std::shared_ptr<Kept> m_kept = std::make_shared<Kept>();
    // One thread that never expires: the kept context's.
    QThreadPool m_thread;
};

} // namespace Corvane
