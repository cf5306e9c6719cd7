#pragma once

// A language as the app names it: its BCP-47 tag as written ("en",
// "pt-BR", "zh-Hans") and its English name for pickers. Equality and
// hashing cover both fields, so two values with the same tag and another
// name are different languages. JSON: {"bcp47": ..., "displayName": ...},
// both required.

#include "Platform/ValueCoding.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace Corvane {

struct TranslationLanguage
{
    QString bcp47;
    QString displayName;

    bool operator==(const TranslationLanguage &) const = default;

    static TranslationLanguage english();
    static TranslationLanguage japanese();
    // The targets the translation screens offer for the on-device system
    // provider, in display order; English is not among them.
    static const QList<TranslationLanguage> &commonTargets();
};

CORVANE_VALUE_RECORD(TranslationLanguage, bcp47, displayName)

inline size_t qHash(const TranslationLanguage &language, size_t seed = 0) noexcept
{
    return qHashMulti(seed, language.bcp47, language.displayName);
}

} // namespace Corvane
