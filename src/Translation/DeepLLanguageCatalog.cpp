/*
 * Holds two fixed tables: the target languages offered for DeepL, with their display names, and a
 * map from lower-case language tags to the service's codes. Both are built on first use and then
 * shared. A chosen target's tag goes through deepLCode() on its way into a request, so the two
 * tables have to agree: a target whose tag finds no code could be offered but not translated to.
 * The lookup goes from the most exact form of a tag to the least exact.
 */
#include "Translation/DeepLLanguageCatalog.h"

#include <QHash>

namespace Corvane::DeepLLanguageCatalog {

// English and Portuguese are listed only by region and Chinese only by script, so a choice from
// this list does not depend on the defaults that codeTable() gives the bare tags.
const QList<TranslationLanguage> &targetLanguages()
{
    static const QList<TranslationLanguage> targets = {
        {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("bg"), QStringLiteral("Bulgarian")},
        {QStringLiteral("cs"), QStringLiteral("Czech")},
        {QStringLiteral("da"), QStringLiteral("Danish")},
        {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("el"), QStringLiteral("Greek")},
        {QStringLiteral("en-GB"), QStringLiteral("English (UK)")},
        {QStringLiteral("en-US"), QStringLiteral("English (US)")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("et"), QStringLiteral("Estonian")},
        {QStringLiteral("fi"), QStringLiteral("Finnish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("hu"), QStringLiteral("Hungarian")},
        {QStringLiteral("id"), QStringLiteral("Indonesian")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("ko"), QStringLiteral("Korean")},
        {QStringLiteral("lt"), QStringLiteral("Lithuanian")},
        {QStringLiteral("lv"), QStringLiteral("Latvian")},
        {QStringLiteral("nb"), QStringLiteral("Norwegian")},
        {QStringLiteral("nl"), QStringLiteral("Dutch")},
        {QStringLiteral("pl"), QStringLiteral("Polish")},
        {QStringLiteral("pt-BR"), QStringLiteral("Portuguese (Brazilian)")},
        {QStringLiteral("pt-PT"), QStringLiteral("Portuguese (European)")},
        {QStringLiteral("ro"), QStringLiteral("Romanian")},
        {QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("sk"), QStringLiteral("Slovak")},
        {QStringLiteral("sl"), QStringLiteral("Slovenian")},
        {QStringLiteral("sv"), QStringLiteral("Swedish")},
        {QStringLiteral("tr"), QStringLiteral("Turkish")},
        {QStringLiteral("uk"), QStringLiteral("Ukrainian")},
        {QStringLiteral("zh-Hans"), QStringLiteral("Chinese (Simplified)")},
        {QStringLiteral("zh-Hant"), QStringLiteral("Chinese (Traditional)")},
    };
    return targets;
}

namespace {

// Keys are in lower case because deepLCode() lower-cases the tag before looking; a key written
// "pt-BR" would never be found. The bare "en", "pt" and "zh" have rows of their own, which settle
// the variant for tags that name none: "pt" gives PT-BR, and so does "pt-AO" through the last
// fallback.
const QHash<QString, QString> &codeTable()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("ar"), QStringLiteral("AR")},           {QStringLiteral("bg"), QStringLiteral("BG")},
        {QStringLiteral("cs"), QStringLiteral("CS")},           {QStringLiteral("da"), QStringLiteral("DA")},
        {QStringLiteral("de"), QStringLiteral("DE")},           {QStringLiteral("el"), QStringLiteral("EL")},
        {QStringLiteral("en"), QStringLiteral("EN-US")},        {QStringLiteral("en-gb"), QStringLiteral("EN-GB")},
        {QStringLiteral("en-us"), QStringLiteral("EN-US")},     {QStringLiteral("es"), QStringLiteral("ES")},
        {QStringLiteral("et"), QStringLiteral("ET")},           {QStringLiteral("fi"), QStringLiteral("FI")},
        {QStringLiteral("fr"), QStringLiteral("FR")},           {QStringLiteral("hu"), QStringLiteral("HU")},
        {QStringLiteral("id"), QStringLiteral("ID")},           {QStringLiteral("it"), QStringLiteral("IT")},
        {QStringLiteral("ja"), QStringLiteral("JA")},           {QStringLiteral("ko"), QStringLiteral("KO")},
        {QStringLiteral("lt"), QStringLiteral("LT")},           {QStringLiteral("lv"), QStringLiteral("LV")},
        {QStringLiteral("nb"), QStringLiteral("NB")},           {QStringLiteral("nl"), QStringLiteral("NL")},
        {QStringLiteral("pl"), QStringLiteral("PL")},           {QStringLiteral("pt"), QStringLiteral("PT-BR")},
        {QStringLiteral("pt-br"), QStringLiteral("PT-BR")},     {QStringLiteral("pt-pt"), QStringLiteral("PT-PT")},
        {QStringLiteral("ro"), QStringLiteral("RO")},           {QStringLiteral("ru"), QStringLiteral("RU")},
        {QStringLiteral("sk"), QStringLiteral("SK")},           {QStringLiteral("sl"), QStringLiteral("SL")},
        {QStringLiteral("sv"), QStringLiteral("SV")},           {QStringLiteral("tr"), QStringLiteral("TR")},
        {QStringLiteral("uk"), QStringLiteral("UK")},           {QStringLiteral("zh"), QStringLiteral("ZH-HANS")},
        {QStringLiteral("zh-hans"), QStringLiteral("ZH-HANS")}, {QStringLiteral("zh-hant"), QStringLiteral("ZH-HANT")},
    };
    return table;
}

} // namespace

std::optional<QString> deepLCode(const QString &bcp47)
{
    const QString tag = bcp47.toLower();
    const auto &table = codeTable();
    if (const auto it = table.constFind(tag); it != table.constEnd())
        return *it;
    const QStringList parts = tag.split(QLatin1Char('-'));
    // A tag of one part was already looked up whole. An underscore does not split, so "en_US" ends
    // here without a code.
    if (parts.size() < 2)
        return std::nullopt;
    // A script subtag is four letters ("hant"); it decides the variant more
    // than any region does.
    if (parts.size() > 2 && parts[1].size() == 4) {
        // With only two parts this pair would be the whole tag, which has already missed. Only the
        // length of the second part is tested; a pair that is not a key, such as "de-latn" from
        // "de-Latn-AT", goes on to the bare language.
        if (const auto it = table.constFind(parts[0] + QLatin1Char('-') + parts[1]); it != table.constEnd())
            return *it;
    }
    if (const auto it = table.constFind(parts[0]); it != table.constEnd())
        return *it;
    // Reached when the bare language has no row either. The provider treats this as an error for a
    // target but not for a source.
    return std::nullopt;
}

} // namespace Corvane::DeepLLanguageCatalog
