/*
 * Builds a recognisable demo text from the input without any real translation. translate() adds
 * the blank check and the wait, then leaves the text to demoText(), which can also be called
 * directly. Each paragraph is shortened on its own by headOf() and the results are joined with the
 * same separator they were split at.
 */
#include "Translation/FakeTranslationProvider.h"

#include <QCoroTimer>
#include <QTextBoundaryFinder>

namespace Corvane {

namespace {

constexpr qsizetype kHeadCharacters = 80;

// The first `count` user-perceived characters, and whether there were more.
std::pair<QString, bool> headOf(const QString &paragraph)
{
    // Counting graphemes rather than UTF-16 units keeps the cut from splitting an emoji or a
    // letter from its combining mark.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, paragraph);
    qsizetype characters = 0;
    qsizetype end = 0;
    while (characters < kHeadCharacters) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return {paragraph, false};
        end = next;
        ++characters;
    }
    // A further boundary means text was left out. A paragraph of exactly 80 characters ends at the
    // last boundary, so it is not marked as cut.
    return {paragraph.left(end), finder.toNextBoundary() >= 0};
}

} // namespace

FakeTranslationProvider::FakeTranslationProvider(std::chrono::milliseconds simulatedDelay)
    : m_simulatedDelay(simulatedDelay)
{
}

QList<TranslationLanguage> FakeTranslationProvider::supportedTargetLanguages() const
{
    return TranslationLanguage::commonTargets();
}

QString FakeTranslationProvider::demoText(const QString &text, const std::optional<TranslationLanguage> &sourceLanguage,
                                          const TranslationLanguage &targetLanguage)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString source = sourceLanguage ? sourceLanguage->bcp47 : QStringLiteral("en");
    // The tags must match exactly: "en-US" to "ja" takes the general form.
    const bool japaneseForm = source == QLatin1String("en") && targetLanguage.bcp47 == QLatin1String("ja");

    QStringList out;
    for (const QString &paragraph : trimmed.split(QStringLiteral("\n\n"))) {
        const auto [rawHead, cut] = headOf(paragraph);
        // Trimmed after the cut, so three line breaks in a row leave no stray one at the start of
        // the next paragraph, and no space stands before the ellipsis.
        const QString head = rawHead.trimmed();
        const QString ellipsis = cut ? QStringLiteral("\u2026") : QString();
        if (japaneseForm) {
            out.append(head.isEmpty()
                           ? QStringLiteral("[Demo] (日本語デモ訳)")
                           : QStringLiteral("[Demo] ") + head + ellipsis + QStringLiteral(" (日本語デモ訳)"));
        } else {
            const QString lead = QStringLiteral("[Demo] Translated to ") + targetLanguage.displayName;
            out.append(head.isEmpty() ? lead + QLatin1Char('.') : lead + QStringLiteral(": ") + head + ellipsis);
        }
    }
    return out.join(QStringLiteral("\n\n"));
}

QCoro::Task<QString> FakeTranslationProvider::translate(QString text, std::optional<TranslationLanguage> sourceLanguage,
                                                        TranslationLanguage targetLanguage)
{
    if (text.trimmed().isEmpty())
        co_return QString();
    // Without a positive delay no timer is awaited and the answer is ready when the call returns.
    if (m_simulatedDelay.count() > 0)
        co_await QCoro::sleepFor(m_simulatedDelay);
    co_return demoText(text, sourceLanguage, targetLanguage);
}

} // namespace Corvane
