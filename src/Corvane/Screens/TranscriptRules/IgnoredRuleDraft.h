#pragma once

#include "Models/RecordingSource.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace Corvane {

class IgnoredRule;

// The editable copy of one ignored-segment rule that the editor works on.
// A blank draft (adding) has a new id, an empty pattern and language, no
// source, is a literal, active, not existing and not seeded; a draft of a
// stored rule copies it (a rule without a language gets the empty text).
struct IgnoredRuleDraft
{
    QUuid id = QUuid::createUuid();
    QString pattern;
    bool regex = false;
    QString language;
    bool active = true;
    std::optional<RecordingSource> source;
    bool isExisting = false;
    bool isSeeded = false;

    static IgnoredRuleDraft of(const IgnoredRule &rule);
    // Save is offered only for a pattern with something besides white space.
    bool canSave() const { return !pattern.trimmed().isEmpty(); }
    // The language as stored: trimmed, none when nothing is left.
    std::optional<QString> storedLanguage() const;
    // Writes the draft's fields into `rule` (not its id, seeded mark or
    // createdAt). The pattern is kept exactly as typed.
    void writeTo(IgnoredRule &rule) const;

    // The sources a rule can be limited to, in the order the editor offers
    // them (none first: every source), and their names for the user.
    static const std::vector<std::optional<RecordingSource>> &sourceChoices();
    static QString sourceTitle(const std::optional<RecordingSource> &source);

    bool operator==(const IgnoredRuleDraft &) const = default;
};

} // namespace Corvane
