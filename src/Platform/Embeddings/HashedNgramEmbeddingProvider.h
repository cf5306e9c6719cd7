#pragma once

// Our own sentence embedding, needing no model file: the same text gives the
// same vector on every machine and in every run.
//
// The text is trimmed (blank text gives all zeros and never fails), folded
// (case and diacritics removed), and cut into words (runs of letters and
// digits). Every word, every pair of neighbouring words and every character
// trigram of each word (padded with a space at both ends) is hashed (64-bit
// FNV-1a over its UTF-8 bytes, with a prefix per feature kind) into one of
// 512 components, with a sign from the hash's top bit; the sum is scaled to
// length 1. Texts that share words and word pieces therefore point the same
// way; there is no notion of meaning beyond that.
//
// The model version names this scheme and never that of another model, so
// vectors of a later scheme are never compared with these.

#include "Platform/Embeddings/EmbeddingProvider.h"

namespace Corvane {

class HashedNgramEmbeddingProvider final : public EmbeddingProvider
{
public:
    static constexpr int kDimensions = 512;
    static QString version() { return QStringLiteral("corvane-hashed-ngram-512-v1"); }

    int dimensionCount() const override { return kDimensions; }
    QString modelVersion() const override { return version(); }
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::vector<float>> embed(QString text) override;
    Computation computation() const override { return &vectorOf; }

    // The computation itself, for callers that batch (indexing, benches).
    static std::vector<float> vectorOf(const QString &text);
};

} // namespace Corvane
