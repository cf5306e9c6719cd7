/*
 * Fills the store with default rules once and later updates seeded filler rows still in their
 * earlier state. Both steps select rows by the stored `seeded` mark, change them in the context's
 * memory and then save once. If that save fails, the step takes its own changes out of the context
 * again. Seeding is also guarded by a flag in the user defaults, checked first and written last.
 */
#include "Integrations/TextRules/IgnoredRuleSeed.h"

#include "Integrations/TextRules/IgnoredRuleLog.h"
#include "Platform/CorvaneError.h"

#include "Integrations/TextRules/TextRulesSettings.h"
#include "Models/IgnoredRule.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// A seeded filler row nobody has edited since older versions stored it.
FetchDescriptor<IgnoredRule> seededRows()
{
    FetchDescriptor<IgnoredRule> descriptor;
    descriptor.predicate = IgnoredRule::Keys::seeded == true;
    return descriptor;
}

// Rows seeded from defaultRules() do not match: they start active and carry the dictation source.
// Switching such a row off is not enough to match either, since its source still differs from
// none. An updated row stops matching too, so running the migration again changes nothing.
bool isUntouchedFillerRow(const IgnoredRule &rule)
{
    return (rule.pattern() == u"um" || rule.pattern() == u"uh") && !rule.regex() && !rule.language() && !rule.active()
        && !rule.source();
}

} // namespace

const std::vector<IgnoredRuleSeed::DefaultRule> &IgnoredRuleSeed::defaultRules()
{
    static const std::vector<DefaultRule> rules = {
        {QStringLiteral("[SILENCE]"), std::nullopt},        {QStringLiteral("[MUSIC]"), std::nullopt},
        {QStringLiteral("[LAUGHTER]"), std::nullopt},       {QStringLiteral("[INAUDIBLE]"), std::nullopt},
        {QStringLiteral("um"), RecordingSource::dictation}, {QStringLiteral("uh"), RecordingSource::dictation},
    };
    return rules;
}

IgnoredRuleSeed::IgnoredRuleSeed(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

void IgnoredRuleSeed::seedIfNeeded(ModelContext &context) const
{
    if (m_defaults.value(TextRulesSettings::ignoredRuleSeedCompleted)) {
        ignoredRuleEngineLog().debug(u"IgnoredRule seed skipped: the defaults were seeded before.");
        return;
    }
    std::vector<std::shared_ptr<IgnoredRule>> inserted;
    try {
        // Covers a store that has its rows but no flag, for example after a stop between save()
        // and setValue(): the count is then 6, nothing is inserted, and the flag is still set
        // below.
        const qint64 seeded = context.fetchCount(seededRows());
        if (seeded > 0) {
            ignoredRuleEngineLog().debug(u"IgnoredRule seed skipped: %1 seeded row(s) already present.", pub(seeded));
        } else {
            for (const DefaultRule &rule : defaultRules()) {
                auto row = IgnoredRule::make(QUuid::createUuid(), rule.pattern, false, std::nullopt, true, true,
                                             QDateTime::currentDateTimeUtc(), rule.source);
                context.insert(row);
                // Kept outside the try block so that the handler can remove exactly these rows; if
                // the count itself throws, the list is empty and nothing is removed.
                inserted.push_back(std::move(row));
            }
            context.save();
            ignoredRuleEngineLog().info(u"IgnoredRule seed inserted %1 default rules.", pub(qint64(inserted.size())));
        }
    } catch (const std::exception &error) {
        ignoredRuleEngineLog().error(u"IgnoredRule seed failed: %1", pub(errorDescription(error)));
        // Unsaved rows must not ride along with somebody else's later save.
        for (const auto &row : inserted)
            context.deleteModel(row);
        return;
    }
    // Reached with rows saved or already present, as the handler returns earlier. Setting the flag
    // before the save would block every later attempt after a failure.
    m_defaults.setValue(TextRulesSettings::ignoredRuleSeedCompleted, true);
    m_defaults.sync();
}

void IgnoredRuleSeed::migrateFillerRules(ModelContext &context) const
{
    // Rows are collected before any is changed, so a failed fetch leaves nothing to take back.
    std::vector<std::shared_ptr<IgnoredRule>> selected;
    try {
        for (auto &rule : context.fetch(seededRows())) {
            if (isUntouchedFillerRow(*rule))
                selected.push_back(rule);
        }
    } catch (const std::exception &error) {
        ignoredRuleEngineLog().error(u"IgnoredRule um/uh migration failed: %1", pub(errorDescription(error)));
        return;
    }
    if (selected.empty()) {
        ignoredRuleEngineLog().debug(u"IgnoredRule um/uh migration: no untouched rows to update.");
        return;
    }
    for (const auto &rule : selected) {
        rule->setActive(true);
        rule->setSource(RecordingSource::dictation);
        ignoredRuleEngineLog().info(u"IgnoredRule um/uh migration: updated seeded %1 → active=true, source=.dictation.",
                                    pub(rule->pattern()));
    }
    try {
        context.save();
    } catch (const std::exception &error) {
        ignoredRuleEngineLog().error(u"IgnoredRule um/uh migration failed: %1", pub(errorDescription(error)));
        // Back to the stored values, so a later save writes nothing unasked.
        for (const auto &rule : selected) {
            // Constants are enough here: isUntouchedFillerRow() let through only inactive rows
            // without a source.
            rule->setActive(false);
            rule->setSource(std::nullopt);
        }
        return;
    }
    ignoredRuleEngineLog().info(u"IgnoredRule um/uh migration: updated %1 untouched seed row(s).",
                                pub(qint64(selected.size())));
}

} // namespace Corvane
