#pragma once

#include "Platform/ValueCoding.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Corvane {

// One installable on-device speech model variant.
struct ModelCatalogEntry
{
    QString variantID; // also the name of its folder under the models root
    QString displayName;
    std::int64_t sizeMB = 0;        // approximate download size
    QStringList supportedLanguages; // empty = multilingual
    bool isRecommended = false;

    const QString &id() const { return variantID; }
    bool operator==(const ModelCatalogEntry &) const = default;
};

// {"variantID","displayName","sizeMB","supportedLanguages","isRecommended"},
// in that order; decoding requires all five.
CORVANE_VALUE_RECORD(ModelCatalogEntry, variantID, displayName, sizeMB, supportedLanguages, isRecommended)

inline size_t qHash(const ModelCatalogEntry &entry, size_t seed = 0)
{
    return qHashMulti(seed, entry.variantID, entry.displayName, entry.sizeMB, entry.supportedLanguages.size(),
                      entry.supportedLanguages, entry.isRecommended);
}

} // namespace Corvane
