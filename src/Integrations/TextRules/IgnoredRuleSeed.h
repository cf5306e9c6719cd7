#pragma once

#include "Models/RecordingSource.h"

#include <QString>

#include <optional>
#include <vector>

namespace Corvane {

class ModelContext;
class UserDefaults;

// The default ignored-segment rules and their one migration, both run at
// start-up on the main context (seed first).
//
// The seed puts the six defaults into a store once: it sets
// TextRulesSettings::ignoredRuleSeedCompleted after a successful save, or
// when the store already holds seeded rows (a store from before the flag).
// Once set, nothing is ever re-inserted, so rules the user deleted stay
// deleted. A failed count or save is logged, the rows it inserted leave the
// context again (a later save never stores them by accident) and the next
// launch tries again.
//
// The filler migration runs at every launch: seeded "um"/"uh" rows still in
// their old untouched state (literal, inactive, no language, no source)
// become active and limited to dictation. Rows the user edited are never
// touched. A failed save is logged and the rows keep their stored values.
class IgnoredRuleSeed
{
public:
    struct DefaultRule
    {
        QString pattern;
        std::optional<RecordingSource> source; // none = every source

        bool operator==(const DefaultRule &) const = default;
    };

    // "[SILENCE]", "[MUSIC]", "[LAUGHTER]", "[INAUDIBLE]" for every source,
    // "um" and "uh" for dictation, in this order; each literal, without a
    // language, active and seeded.
    static const std::vector<DefaultRule> &defaultRules();

    explicit IgnoredRuleSeed(UserDefaults &defaults);

    // Main thread; never throws.
    void seedIfNeeded(ModelContext &context) const;
    void migrateFillerRules(ModelContext &context) const;

private:
    UserDefaults &m_defaults;
};

} // namespace Corvane
