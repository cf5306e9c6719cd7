/*
 * Translates between a stored ignored rule and its draft, and supplies the source choices and
 * titles for the editor. A missing language becomes empty text in of(), and storedLanguage() turns
 * blank text back into none, so an untouched rule keeps having no language.
 */
#include "Corvane/Screens/TranscriptRules/IgnoredRuleDraft.h"

#include "Models/IgnoredRule.h"

namespace Corvane {

IgnoredRuleDraft IgnoredRuleDraft::of(const IgnoredRule &rule)
{
    // Filled by position: true is isExisting and must stay between source and seeded, as in the
    // struct.
    return {rule.id(),     rule.pattern(), rule.regex(), rule.language().value_or(QString()),
            rule.active(), rule.source(),  true,         rule.seeded()};
}

std::optional<QString> IgnoredRuleDraft::storedLanguage() const
{
    const QString trimmed = language.trimmed();
    // " en " is stored as "en", and "   " as none; letter case is kept.
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

const std::vector<std::optional<RecordingSource>> &IgnoredRuleDraft::sourceChoices()
{
    using S = RecordingSource;
    static const std::vector<std::optional<S>> choices{std::nullopt, S::dictation,   S::microphone,
                                                       S::mixed,     S::systemAudio, S::imported};
    return choices;
}

QString IgnoredRuleDraft::sourceTitle(const std::optional<RecordingSource> &source)
{
    if (!source)
        //% "All sources"
        return qtTrId("ignoredRule.applyTo.allSources");
    switch (*source) {
    case RecordingSource::microphone:
        //% "Microphone"
        return qtTrId("ignoredRule.applyTo.microphone");
    case RecordingSource::systemAudio:
        //% "System audio"
        return qtTrId("ignoredRule.applyTo.systemAudio");
    case RecordingSource::imported:
        //% "Imported"
        return qtTrId("ignoredRule.applyTo.imported");
    case RecordingSource::dictation:
        //% "Dictation"
        return qtTrId("ignoredRule.applyTo.dictation");
    case RecordingSource::mixed:
        //% "Mixed"
        return qtTrId("ignoredRule.applyTo.mixed");
    }
    // Reached only by a value outside the five listed; it gets an empty title.
    return {};
}

void IgnoredRuleDraft::writeTo(IgnoredRule &rule) const
{
    rule.setPattern(pattern);
    rule.setRegex(regex);
    rule.setLanguage(storedLanguage());
    rule.setActive(active);
    rule.setSource(source);
}

} // namespace Corvane
