#pragma once

// What the main window's sidebar can select: eleven destinations in a fixed
// order, two of which carry the stored record they show (a speaker's page, a
// meeting's page). Two destinations are equal when they are the same case
// and, for those two, name the same record; a speaker and a meeting are
// never equal, whatever their identifiers. Lives only in memory.

#include "Platform/Store/PersistentIdentifier.h"

#include <QString>

#include <optional>

namespace Corvane {

class SidebarDestination
{
public:
    enum class Case {
        home,
        queue,
        transcriptions,
        dictations,
        recentlyDeleted,
        search,
        askVault,
        addPeople,
        person,
        openMeeting,
        support,
    };

    // A destination without a record (not person or openMeeting).
    static SidebarDestination of(Case kind);
    static SidebarDestination person(PersistentIdentifier speaker);
    static SidebarDestination openMeeting(PersistentIdentifier meeting);

    Case kind() const { return m_kind; }
    const std::optional<PersistentIdentifier> &record() const { return m_record; }
    // The case's place in the order above (0 to 10).
    int position() const { return int(m_kind); }
    // The case's name, which is also its route in the screen table (where
    // its title and symbol are).
    static QString caseName(Case kind);
    // The case of a name; none for anything else.
    static std::optional<Case> caseNamed(const QString &name);

    bool operator==(const SidebarDestination &) const = default;

private:
    SidebarDestination(Case kind, std::optional<PersistentIdentifier> record)
        : m_kind(kind)
        , m_record(std::move(record))
    {
    }

    Case m_kind;
    std::optional<PersistentIdentifier> m_record;
};

size_t qHash(const SidebarDestination &destination, size_t seed = 0);

} // namespace Corvane
