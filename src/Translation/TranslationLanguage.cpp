/*
 * Supplies the fixed language values and the shared list of targets. Because equality covers tag
 * and name, a value made elsewhere matches an entry here only if both strings are spelled the
 * same; japanese() equals the first target for that reason, and the two must be changed together.
 */
#include "Translation/TranslationLanguage.h"

namespace Corvane {

TranslationLanguage TranslationLanguage::english()
{
    return {QStringLiteral("en"), QStringLiteral("English")};
}

TranslationLanguage TranslationLanguage::japanese()
{
    return {QStringLiteral("ja"), QStringLiteral("Japanese")};
}

const QList<TranslationLanguage> &TranslationLanguage::commonTargets()
{
    // Built once, on the first call, which C++ makes thread-safe for a local static. The returned
    // reference therefore stays valid between calls, and callers share one list.
    static const QList<TranslationLanguage> targets = {
        {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("zh-Hans"), QStringLiteral("Chinese (Simplified)")},
        {QStringLiteral("ko"), QStringLiteral("Korean")},
        {QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("hi"), QStringLiteral("Hindi")},
        {QStringLiteral("nl"), QStringLiteral("Dutch")},
        {QStringLiteral("sv"), QStringLiteral("Swedish")},
        {QStringLiteral("pl"), QStringLiteral("Polish")},
        {QStringLiteral("tr"), QStringLiteral("Turkish")},
        {QStringLiteral("vi"), QStringLiteral("Vietnamese")},
        {QStringLiteral("th"), QStringLiteral("Thai")},
        {QStringLiteral("id"), QStringLiteral("Indonesian")},
        {QStringLiteral("da"), QStringLiteral("Danish")},
    };
    return targets;
}

} // namespace Corvane
