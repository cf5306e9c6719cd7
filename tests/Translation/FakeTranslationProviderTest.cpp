/*
 * Checks the demo translator's texts with a table of inputs and its waiting with a clock. The
 * first test calls the static `demoText` directly, so no delay or task is involved. The second
 * runs `translate` and `translateBatch` through `runTask`, with the delay given to the
 * constructor, and measures how long each answer takes.
 */
#include "Translation/FakeTranslationProvider.h"
#include "support/RunTask.h"
#include "support/TranslationLanguages.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const TranslationLanguage kJapanese = TranslationLanguage::japanese();

} // namespace

TEST(FakeTranslationProviderTest, DemoTextsByForm)
{
    // One text over the cut and one exactly on it: 100 letters come back as the first 80 plus an
    // ellipsis, while 80 letters come back whole with no ellipsis.
    const QString hundred = QString(100, QLatin1Char('a'));
    const QString eighty = QString(80, QLatin1Char('b'));
    const struct
    {
        QString text;
        // With English or no source, Japanese gets the suffixed form. A German source gets the
        // "Translated to Japanese" form, so the choice depends on the source as well as the
        // target.
        std::optional<TranslationLanguage> source;
        TranslationLanguage target;
        QString expected;
    } cases[] = {
        {QStringLiteral("hello"), kEnglish, kJapanese, QStringLiteral("[Demo] hello (日本語デモ訳)")},
        {QStringLiteral("hello"), std::nullopt, kJapanese, QStringLiteral("[Demo] hello (日本語デモ訳)")},
        {QStringLiteral("hello"), kEnglish, kFrench, QStringLiteral("[Demo] Translated to French: hello")},
        {QStringLiteral("hallo"), kGerman, kJapanese, QStringLiteral("[Demo] Translated to Japanese: hallo")},
        {QStringLiteral("one\n\ntwo"), kEnglish, kFrench,
         QStringLiteral("[Demo] Translated to French: one\n\n[Demo] Translated to French: two")},
        {QStringLiteral("one\ntwo"), kEnglish, kFrench, QStringLiteral("[Demo] Translated to French: one\ntwo")},
        {hundred, kEnglish, kFrench, QStringLiteral("[Demo] Translated to French: ") + hundred.left(80) + u'…'},
        {eighty, kEnglish, kFrench, QStringLiteral("[Demo] Translated to French: ") + eighty},
        // Three line feeds leave a paragraph that starts with one; its head is trimmed.
        {QStringLiteral("a\n\n\nb"), kEnglish, kFrench,
         QStringLiteral("[Demo] Translated to French: a\n\n[Demo] Translated to French: b")},
        {QStringLiteral("a\n\n\n\nb"), kEnglish, kJapanese,
         QStringLiteral("[Demo] a (日本語デモ訳)\n\n[Demo] (日本語デモ訳)\n\n[Demo] b (日本語デモ訳)")},
        {QStringLiteral("x\n\n \n\ny"), kEnglish, kFrench,
         QStringLiteral("[Demo] Translated to French: x\n\n[Demo] Translated to French.\n\n"
                        "[Demo] Translated to French: y")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FakeTranslationProvider::demoText(c.text, c.source, c.target), c.expected) << c.text.toStdString();
}

TEST(FakeTranslationProviderTest, BlankTextAnswersAtOnceAndOtherTextsWait)
{
    // The one second delay is long enough to tell an answer that skipped the wait from one that
    // did not.
    FakeTranslationProvider provider(1s);
    QElapsedTimer clock;
    clock.start();
    // Spaces and a line feed count as blank, and the answer is an empty string, without the demo
    // prefix.
    EXPECT_EQ(runTask(provider.translate(QStringLiteral("  \n "), kEnglish, kFrench)), QString());
    EXPECT_LT(clock.elapsed(), 500);

    clock.restart();
    EXPECT_EQ(runTask(provider.translate(QStringLiteral("hi"), kEnglish, kFrench)),
              QStringLiteral("[Demo] Translated to French: hi"));
    // The bound sits 100 ms below the delay, so a timer that fires slightly early does not fail
    // the test.
    EXPECT_GE(clock.elapsed(), 900);

    FakeTranslationProvider instant(0ms);
    clock.restart();
    // The empty entry keeps its place in the batch, so results still match the inputs by index.
    EXPECT_EQ(runTask(instant.translateBatch({QStringLiteral("a"), QString()}, kEnglish, kFrench)),
              QStringList({QStringLiteral("[Demo] Translated to French: a"), QString()}));
    EXPECT_LT(clock.elapsed(), 500);
}
