/*
 * Splits the segments into one batch per source language and gathers the answers back by index.
 * Each group remembers the positions of its segments, its translations are written to those
 * positions in a shared results vector, and a last pass joins them with the times. The factory
 * call and the translate call of a group are both awaited before the next group starts.
 */
#include "Translation/SegmentTranslationOrchestrator.h"

#include "Translation/TranslationError.h"

#include <optional>
#include <vector>

namespace Corvane {

SegmentTranslationOrchestrator::SegmentTranslationOrchestrator(std::shared_ptr<BatchTextTranslatorFactory> factory)
    : m_factory(std::move(factory))
{
}

QCoro::Task<QList<TranslatedSegment>> SegmentTranslationOrchestrator::translate(QList<TranslatableSegment> segments,
                                                                                TranslationLanguage target) const
{
    if (segments.isEmpty())
        co_return {};

    struct Group
    {
        TranslationLanguage language;
        QList<qsizetype> positions;
    };
    // A vector with a linear search keeps the order of first occurrence: sources en, ja, en give
    // the groups en {0, 2} and ja {1}.
    std::vector<Group> groups;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group &g) { return g.language == segments[i].sourceLanguage; });
        if (it == groups.end())
            groups.push_back({segments[i].sourceLanguage, {i}});
        else
            it->positions.append(i);
    }

    std::vector<std::optional<QString>> results(std::size_t(segments.size()));
    // After this copy the coroutine reads no member again, so the factory stays alive across the
    // suspensions below even if the orchestrator is destroyed meanwhile.
    const auto factory = m_factory;
    for (const Group &group : groups) {
        QStringList texts;
        for (qsizetype position : group.positions)
            texts.append(segments[position].text);
        auto makeTask = factory->makeTranslator(group.language, target);
        const std::shared_ptr<BatchTextTranslator> translator = co_await std::move(makeTask);
        auto translateTask = translator->translate(texts);
        const QStringList translations = co_await std::move(translateTask);
        // Must come before the loop below, which indexes translations by place in the group and
        // would read past the end of a short answer.
        if (translations.size() != texts.size()) {
            throw TranslationError::providerUnavailable(
                QStringLiteral("On-device translation returned %1 translations for %2 segments (source %3).")
                    .arg(translations.size())
                    .arg(texts.size())
                    .arg(group.language.bcp47));
        }
        for (qsizetype k = 0; k < group.positions.size(); ++k)
            results[std::size_t(group.positions[k])] = translations[k];
    }

    QList<TranslatedSegment> out;
    out.reserve(segments.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const auto &segment = segments[i];
        out.append({segment.startSeconds, segment.endSeconds, results[std::size_t(i)].value_or(segment.text)});
    }
    co_return out;
}

} // namespace Corvane
