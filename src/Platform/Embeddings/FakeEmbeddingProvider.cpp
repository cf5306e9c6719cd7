/*
 * Both coroutines finish without suspending, and embed() returns exactly what the handed-out
 * computation returns, since the two share one function.
 */
#include "Platform/Embeddings/FakeEmbeddingProvider.h"

#include <cmath>
#include <cstdint>

namespace Corvane {

QCoro::Task<bool> FakeEmbeddingProvider::isAvailable()
{
    co_return true;
}

QCoro::Task<std::vector<float>> FakeEmbeddingProvider::embed(QString text)
{
    co_return vectorOf(text);
}

std::vector<float> FakeEmbeddingProvider::vectorOf(const QString &text)
{
    std::vector<float> components(16, 0.0f);
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return components;
    // Text longer than 16 bytes wraps round: 17 letters "a" (97 each) give 194 in component 0 and
    // 97 in the other fifteen, before scaling.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        components[size_t(i % 16)] += float(std::uint8_t(bytes[i]));
    float sum = 0.0f;
    for (const float component : components)
        sum += component * component;
    if (sum > 0.0f) {
        const float norm = std::sqrt(sum);
        for (float &component : components)
            component = component / norm;
    }
    return components;
}

} // namespace Corvane
