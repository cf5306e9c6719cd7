/*
 * Builds sidebar destinations through factories that settle whether a record goes with the case,
 * and translates between cases and their names. caseNamed() inverts caseName() by trying each case
 * in turn, so the names are written down only once. The hash agrees with equality: it mixes in the
 * case and, when there is one, the record.
 */
#include "Corvane/AppState/SidebarDestination.h"

#include <QHashFunctions>

namespace Corvane {

SidebarDestination SidebarDestination::of(Case kind)
{
    // The two cases that need a record have their own factories; this check runs only in builds
    // with assertions enabled.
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
    return {};
}

std::optional<SidebarDestination::Case> SidebarDestination::caseNamed(const QString &name)
{
    // The bounds are the first and last enumerators, so a case added after support would not be
    // found by name.
    for (int kind = int(Case::home); kind <= int(Case::support); ++kind) {
        if (caseName(Case(kind)) == name)
            return Case(kind);
    }
    return std::nullopt;
}

size_t qHash(const SidebarDestination &destination, size_t seed)
{
    seed = qHashMulti(seed, destination.position());
    if (destination.record())
        seed = qHashMulti(seed, *destination.record());
    return seed;
}

} // namespace Corvane
