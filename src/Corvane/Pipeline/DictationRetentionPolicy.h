#pragma once

// How many dictations the library keeps: the n newest, those of the last n
// days, or all. Stored as "all", "lastN:<n>" or "lastDays:<n>".

#include <QString>

#include <optional>

namespace Corvane {

struct DictationRetentionPolicy
{
    enum class Kind { lastN, lastDays, all };
    Kind kind = Kind::lastN;
    qint64 count = 50;

    static DictationRetentionPolicy lastN(qint64 n) { return {Kind::lastN, n}; }
    static DictationRetentionPolicy lastDays(qint64 days) { return {Kind::lastDays, days}; }
    static DictationRetentionPolicy all() { return {Kind::all, 0}; }
    // What an absent or unusable setting means.
    static DictationRetentionPolicy standard() { return lastN(50); }

    // The longest day count a policy may hold: a century. More days would
    // put the cutoff before any date a clock can name.
    static constexpr qint64 maxDays = 36500;

    // Parses the stored form. The number is a decimal integer with an optional
    // "+" and nothing after it (not even a line break); a count below 1 is
    // refused (it would delete every dictation), as are more than maxDays
    // days and anything else, the empty string included.
    static std::optional<DictationRetentionPolicy> fromStorageString(const QString &text);
    QString storageString() const;

    // "lastN(50)", "lastDays(30)", "all"
    QString description() const;

    bool operator==(const DictationRetentionPolicy &) const = default;
};

} // namespace Corvane
