#pragma once

// The result of a summary: Markdown ready for display and short highlight lines.

#include <QHash>
#include <QString>
#include <QStringList>

namespace Corvane {

struct SummaryResult
{
    QString summary;
    QStringList highlights;

    friend bool operator==(const SummaryResult &, const SummaryResult &) = default;
};

inline size_t qHash(const SummaryResult &result, size_t seed = 0)
{
    return qHashMulti(seed, result.summary, result.highlights);
}

} // namespace Corvane
