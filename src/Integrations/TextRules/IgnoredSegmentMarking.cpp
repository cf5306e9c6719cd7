/*
 * Sets and clears the ignored flag of segments and keeps one mark per segment hidden here, naming
 * the rule responsible. hide() creates the marks, undo() reverses one such call from its returned
 * record, and restore() starts from a rule's marks to decide what to show again. Flag and mark
 * have to change together, because restore() finds its segments through the marks alone.
 */
#include "Integrations/TextRules/IgnoredSegmentMarking.h"

#include "Integrations/TextRules/IgnoredRuleEngine.h"
#include "Models/IgnoredRule.h"
#include "Models/IgnoredSegmentMark.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"

#include <QHash>

namespace Corvane {

namespace {

// An empty language is no language.
std::optional<QString> languageOf(const Transcript &transcript)
{
    const QString language = transcript.language();
    return language.isEmpty() ? std::nullopt : std::optional(language);
}

} // namespace

IgnoredSegmentMarking::IgnoredSegmentMarking(ModelContext &context)
    : m_context(context)
{
}

IgnoredSegmentMarking::Hidden IgnoredSegmentMarking::hide(Transcript &transcript,
                                                          const std::vector<std::shared_ptr<IgnoredRule>> &rules,
                                                          const std::optional<RecordingSource> &source) const
{
    Hidden hidden;
    for (const auto &match : IgnoredRuleEngine().matches(rules, transcript.segments(), languageOf(transcript), source)) {
        // A segment that is already ignored gets no second mark and stays out of the record. One
        // hidden by hand therefore has no mark, and neither undo() nor restore() will show it.
        if (match.segment->isIgnored())
            continue;
        match.segment->setIsIgnored(true);
        auto mark = IgnoredSegmentMark::make(match.segment->id(), transcript.id(), match.rule->id());
        m_context.insert(mark);
        hidden.segments.push_back(match.segment);
        hidden.marks.push_back(std::move(mark));
    }
    return hidden;
}

void IgnoredSegmentMarking::undo(const Hidden &hidden) const
{
    // Clearing the flag outright is correct because hide() recorded only segments whose flag was
    // off before.
    for (const auto &segment : hidden.segments)
        segment->setIsIgnored(false);
    for (const auto &mark : hidden.marks)
        m_context.deleteModel(mark);
}

qsizetype IgnoredSegmentMarking::restore(const QUuid &ruleID,
                                         const std::vector<std::shared_ptr<IgnoredRule>> &rulesInForce) const
{
    FetchDescriptor<IgnoredSegmentMark> byRule;
    byRule.predicate = IgnoredSegmentMark::Keys::ruleID == ruleID;
    const auto marks = m_context.fetch(byRule);
    if (marks.empty())
        return 0;

    // One read of the hidden segments instead of one per mark.
    FetchDescriptor<Segment> ignored;
    ignored.predicate = Segment::Keys::isIgnored == true;
    QHash<QUuid, std::shared_ptr<Segment>> hiddenById;
    for (auto &segment : m_context.fetch(ignored))
        hiddenById.insert(segment->id(), std::move(segment));

    std::vector<std::shared_ptr<IgnoredRule>> others;
    for (const auto &rule : rulesInForce) {
        // The order of `rulesInForce` is kept, so the earliest rule that still matches takes the
        // segment over.
        if (rule && rule->id() != ruleID)
            others.push_back(rule);
    }

    qsizetype shown = 0;
    const IgnoredRuleEngine engine;
    for (const auto &mark : marks) {
        const auto found = hiddenById.find(mark->segmentID());
        // The lookup holds ignored segments only, so a miss means deleted or shown again; either
        // way the mark has no more use.
        if (found == hiddenById.end()) {
            m_context.deleteModel(mark);
            continue;
        }
        const std::shared_ptr<Segment> segment = found.value();
        const auto transcript = segment->transcript();
        std::optional<QString> language;
        std::optional<RecordingSource> source;
        // Looked up per mark, since one rule may have hidden segments in several transcripts.
        // Without a transcript both values stay empty, which leaves out the rules tied to a
        // source.
        if (transcript) {
            language = languageOf(*transcript);
            if (const auto recording = transcript->recording())
                source = recording->source();
        }
        const auto still = engine.matches(others, {segment}, language, source);
        if (still.empty()) {
            segment->setIsIgnored(false);
            m_context.deleteModel(mark);
            ++shown;
        } else {
            // The segment stays hidden and is not counted. With three marks, one stale, one
            // matched by another rule and one matched by none, the result is 1.
            mark->setRuleID(still.front().rule->id());
        }
    }
    return shown;
}

} // namespace Corvane
