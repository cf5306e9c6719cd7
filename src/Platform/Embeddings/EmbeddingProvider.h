#pragma once

// Turns one text into a vector of floats and names the model that made it.
// Vectors of different models are never compared: every stored vector
// carries modelVersion(), and lookups filter by it. dimensionCount() and
// modelVersion() are fixed at construction and readable from any thread;
// embed() may fail with EmbeddingError.

#include <QString>

#include <qcoro/qcorotask.h>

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
};

} // namespace Corvane
