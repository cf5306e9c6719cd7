/*
 * Folds the text and splits it into words; addFeature() then hashes each word, neighbouring pair
 * and trigram into one shared vector, with weights 1, 0.5 and 0.25. Scaling comes last, once every
 * feature is in. embed() runs the same synchronous function that batch callers get.
 */
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"

#include "Platform/Text/UnicodeText.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace Corvane {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t fnv1a(std::uint64_t hash, const QByteArray &bytes)
{
    for (const char byte : bytes) {
        hash ^= std::uint8_t(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

// The kind byte is hashed first, so the word "cat" and the trigram "cat" start from different
// states and normally land apart.
void addFeature(std::vector<float> &vector, char kind, const QByteArray &feature, float weight)
{
    std::uint64_t hash = kFnvOffset;
    hash ^= std::uint8_t(kind);
    hash *= kFnvPrime;
    hash = fnv1a(hash, feature);
    // 512 is a power of two, so the index is the hash's low 9 bits and shares none with the sign
    // bit.
    const auto index = size_t(hash % HashedNgramEmbeddingProvider::kDimensions);
    vector[index] += (hash >> 63) ? -weight : weight;
}

QStringList wordsOf(const QString &folded)
{
    QStringList words;
    QString current;
    for (const QChar c : folded) {
        // Marks count as word characters, so a combining mark does not cut a word in two.
        if (c.isLetterOrNumber() || c.isMark()) {
            current.append(c);
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

} // namespace

QCoro::Task<bool> HashedNgramEmbeddingProvider::isAvailable()
{
    co_return true;
}

QCoro::Task<std::vector<float>> HashedNgramEmbeddingProvider::embed(QString text)
{
    co_return vectorOf(text);
}

std::vector<float> HashedNgramEmbeddingProvider::vectorOf(const QString &text)
{
    std::vector<float> vector(kDimensions, 0.0f);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return vector;

    const QStringList words = wordsOf(UnicodeText::folded(trimmed));
    QByteArray previous;
    for (const QString &word : words) {
        const QByteArray utf8 = word.toUtf8();
        addFeature(vector, 'w', utf8, 1.0f);
        if (!previous.isEmpty())
            addFeature(vector, 'b', previous + ' ' + utf8, 0.5f);
        previous = utf8;
        const QString padded = QLatin1Char(' ') + word + QLatin1Char(' ');
        // "cat" is padded to " cat " and gives " ca", "cat" and "at "; a one-letter word still
        // gives one trigram.
        for (qsizetype i = 0; i + 3 <= padded.size(); ++i)
            addFeature(vector, 't', padded.mid(i, 3).toUtf8(), 0.25f);
    }

    double sum = 0.0;
    for (const float component : vector)
        sum += double(component) * double(component);
    // Punctuation alone yields no words, so the sum stays 0 and the division is skipped.
    if (sum > 0.0) {
        const auto norm = float(std::sqrt(sum));
        for (float &component : vector)
            component /= norm;
    }
    return vector;
}

} // namespace Corvane
