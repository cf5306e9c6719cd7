/*
 * Checks which DeepL code a language tag is turned into, which tags get none, and that each
 * language offered as a target has one.
 */
#include "Translation/DeepLLanguageCatalog.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST(DeepLLanguageCatalogTest, CodesForTags)
{
    // A region without a code of its own falls back to the language: en-AU becomes EN-US and de-CH
    // becomes DE. For Chinese the script decides and the region is ignored, so zh-TW, which names
    // no script, becomes ZH-HANS. An unset code means the tag is not supported.
    const struct
    {
        const char *tag;
        std::optional<QString> code;
    } cases[] = {
        {"en", QStringLiteral("EN-US")},
        {"EN", QStringLiteral("EN-US")},
        {"en-AU", QStringLiteral("EN-US")},
        {"en-GB", QStringLiteral("EN-GB")},
        {"pt", QStringLiteral("PT-BR")},
        {"pt-PT", QStringLiteral("PT-PT")},
        {"zh", QStringLiteral("ZH-HANS")},
        {"zh-Hant", QStringLiteral("ZH-HANT")},
        // Script before region: Traditional stays Traditional.
        {"zh-Hant-TW", QStringLiteral("ZH-HANT")},
        {"zh-Hans-CN", QStringLiteral("ZH-HANS")},
        {"zh-TW", QStringLiteral("ZH-HANS")},
        {"de-CH", QStringLiteral("DE")},
        {"hi", std::nullopt},
        {"vi", std::nullopt},
        {"th", std::nullopt},
        {"", std::nullopt},
        {"-x", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeepLLanguageCatalog::deepLCode(QString::fromLatin1(c.tag)), c.code) << c.tag;
}

TEST(DeepLLanguageCatalogTest, EveryTargetHasACode)
{
    const auto &targets = DeepLLanguageCatalog::targetLanguages();
    // Fatal, so front() and back() are not called on an empty list.
    ASSERT_EQ(targets.size(), 33);
    EXPECT_EQ(targets.front().bcp47, QStringLiteral("ar"));
    EXPECT_EQ(targets.back().bcp47, QStringLiteral("zh-Hant"));
    for (const auto &language : targets)
        EXPECT_TRUE(DeepLLanguageCatalog::deepLCode(language.bcp47).has_value()) << language.bcp47.toStdString();
}
