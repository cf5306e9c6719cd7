/*
 * Builds sidebar destinations and derives their names, title keys, symbols and hash from the case.
 * Most cases stand alone and come from of(); person and openMeeting also carry the identifier of a
 * record and have factories of their own. caseName() is the common source of the text forms, as
 * titleKey() appends its result to a fixed prefix.
 */
#include "Corvane/Shell/SidebarDestination.h"

#include <QHashFunctions>

namespace Corvane {

SidebarDestination SidebarDestination::of(Case kind)
{
    // These two cases need a record, which of() cannot supply. The check exists only in builds
    // with assertions enabled; elsewhere the caller must keep to the rule.
    Q_ASSERT(kind != Case::person && kind != Case::openMeeting);
    return {kind, std::nullopt};
}

SidebarDestination SidebarDestination::person(PersistentIdentifier speaker)
{
    return {Case::person, std::move(speaker)};
}

SidebarDestination SidebarDestination::openMeeting(PersistentIdentifier meeting)
{
    return {Case::openMeeting, std::move(meeting)};
}

QString SidebarDestination::caseName(Case kind)
{
    // The strings also end up in the title keys, so changing one here changes the key that
    // titleKey() returns for that case.
    switch (kind) {
    case Case::home:
        return QStringLiteral("home");
    case Case::queue:
        return QStringLiteral("queue");
    case Case::transcriptions:
        return QStringLiteral("transcriptions");
    case Case::dictations:
        return QStringLiteral("dictations");
    case Case::recentlyDeleted:
        return QStringLiteral("recentlyDeleted");
    case Case::search:
        return QStringLiteral("search");
    case Case::askVault:
        return QStringLiteral("askVault");
    case Case::addPeople:
        return QStringLiteral("addPeople");
    case Case::person:
        return QStringLiteral("person");
    case Case::openMeeting:
        return QStringLiteral("openMeeting");
    case Case::support:
        return QStringLiteral("support");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that warn about unhandled enumerators can point out a newly added case.
    return {};
}

QString SidebarDestination::titleKey() const
{
    // A destination with a record has no fixed title, and callers must expect the empty result.
    // For search the key is "sidebar.destination.search".
    if (m_kind == Case::person || m_kind == Case::openMeeting)
        return {};
    return QStringLiteral("sidebar.destination.") + caseName(m_kind);
}

QString SidebarDestination::systemImage() const
{
    switch (m_kind) {
    case Case::home:
        return QStringLiteral("house");
    case Case::queue:
        return QStringLiteral("tray.full");
    case Case::transcriptions:
        return QStringLiteral("text.append");
    case Case::dictations:
        return QStringLiteral("mic");
    case Case::recentlyDeleted:
        return QStringLiteral("trash");
    case Case::search:
        return QStringLiteral("magnifyingglass");
    case Case::askVault:
        return QStringLiteral("questionmark.bubble");
    case Case::addPeople:
        return QStringLiteral("person.crop.circle.badge.plus");
    case Case::person:
        return QStringLiteral("person.crop.circle");
    case Case::openMeeting:
        return QStringLiteral("video");
    case Case::support:
        return QStringLiteral("questionmark.circle");
    }
    return {};
}

size_t qHash(const SidebarDestination &destination, size_t seed)
{
    seed = qHashMulti(seed, destination.position());
    // The record is mixed in only when present, so two people get different hashes in general
    // although their case is the same. Whatever equality compares must cover what is hashed here,
    // since equal destinations have to hash alike.
    if (destination.record())
        seed = qHashMulti(seed, *destination.record());
    return seed;
}

} // namespace Corvane
