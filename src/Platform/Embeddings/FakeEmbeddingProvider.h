#pragma once

// A deterministic byte-sum embedding for the demo and for tests: 16
// components; byte i of the text's UTF-8 (as given: no trimming, folding or
// normalisation) is added to component i mod 16 in single precision, then
// each component is divided by the single-precision length when that is
// above 0. Empty or all-NUL text gives 16 zeros. Never fails.

#include "Platform/Embeddings/EmbeddingProvider.h"

namespace Corvane {

class FakeEmbeddingProvider final : public EmbeddingProvider
{
public:
    int dimensionCount() const override { return 16; }
    QString modelVersion() const override { return QStringLiteral("fake-hash-v1"); }
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::vector<float>> embed(QString text) override;
    Computation computation() const override { return &vectorOf; }

    static std::vector<float> vectorOf(const QString &text);
};

} // namespace Corvane
