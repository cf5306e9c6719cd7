#pragma once

// Turns one text into a vector of floats and names the model that made it.
// Vectors of different models are never compared: every stored vector
// carries modelVersion(), and lookups filter by it. dimensionCount() and
// modelVersion() are fixed at construction and readable from any thread;
// embed() may fail with EmbeddingError.
//
// A provider whose embedding is a plain computation (no I/O, no state of its
// own) also hands it out through computation(): callers that embed many texts
// run it on a worker thread so the window stays responsive. It is called from
// any thread and may throw for a text as embed() does.

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace Corvane {

class EmbeddingProvider
{
public:
    virtual ~EmbeddingProvider() = default;

    virtual int dimensionCount() const = 0;
    virtual QString modelVersion() const = 0;
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<std::vector<float>> embed(QString text) = 0;

    using Computation = std::function<std::vector<float>(const QString &)>;
    // None by default: embed() is then awaited on the caller's thread.
    virtual Computation computation() const { return {}; }
};

} // namespace Corvane
