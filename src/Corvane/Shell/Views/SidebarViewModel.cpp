/*
 * Takes choices from rows, shortcuts and buttons and passes them through choose(), which checks
 * the feature flags and then sets the coordinator's selection. The selection itself lives in the
 * coordinator; its change signal comes back here, refreshes the row marks and is passed on to QML.
 */
#include "Corvane/Shell/Views/SidebarViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/Shell/AppCoordinator.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

using Case = SidebarDestination::Case;

namespace {

// The keyboard shortcuts' destinations, Ctrl+1 first.
constexpr std::array<Case, 6> shortcutDestinations{Case::home,       Case::queue,  Case::transcriptions,
                                                   Case::dictations, Case::search, Case::askVault};

// Finds the seven listed rows first, then the two destinations that have no row. A name such as
// that of the person case yields nothing, as a name alone cannot say which record is meant.
std::optional<Case> caseNamed(const QString &name)
{
    for (const Case kind : SidebarNavListModel::destinations()) {
        if (SidebarDestination::caseName(kind) == name)
            return kind;
    }
    if (name == SidebarDestination::caseName(Case::support))
        return Case::support;
    if (name == SidebarDestination::caseName(Case::addPeople))
        return Case::addPeople;
    return std::nullopt;
}

} // namespace

// The list model calls both lambdas while it is being constructed, so m_coordinator and m_defaults
// must stay declared before m_items.
SidebarViewModel::SidebarViewModel(AppCoordinator &coordinator, UserDefaults &defaults, QObject *parent)
    : ViewModel(parent)
    , m_coordinator(coordinator)
    , m_defaults(defaults)
    , m_items({[this] { return m_coordinator.selection(); }, [this](Case kind) { return isGated(kind); }}, this)
    , m_log(Logger::make(QStringLiteral("Sidebar")))
{
    connect(&m_coordinator, &AppCoordinator::selectionChanged, this, [this] {
        // The rows are refreshed first, so a handler of the signal finds the marks already
        // matching the new selection.
        m_items.refresh();
        Q_EMIT selectedDestinationChanged();
    });
    // A flag change updates the marks only; the current selection stays.
    m_defaults.onChange(AppSettings::dictationsEnabled, this, [this](bool) { m_items.refresh(); });
    m_defaults.onChange(AppSettings::askVaultEnabled, this, [this](bool) { m_items.refresh(); });
}

QString SidebarViewModel::selectedDestination() const
{
    const auto &selection = m_coordinator.selection();
    return selection ? SidebarDestination::caseName(selection->kind()) : QString();
}

bool SidebarViewModel::isGated(Case kind) const
{
    if (kind == Case::dictations)
        return !m_defaults.value(AppSettings::dictationsEnabled);
    if (kind == Case::askVault)
        return !m_defaults.value(AppSettings::askVaultEnabled);
    return false;
}

bool SidebarViewModel::select(const QString &destination)
{
    const std::optional<Case> kind = caseNamed(destination);
    return kind && choose(*kind);
}

bool SidebarViewModel::selectShortcut(int number)
{
    // Numbers count from 1: 1 gives index 0, home, and 6 gives askVault. Anything else, 0
    // included, is refused before indexing.
    if (number < 1 || number > int(shortcutDestinations.size()))
        return false;
    return choose(shortcutDestinations[size_t(number - 1)]);
}

bool SidebarViewModel::isShortcutEnabled(int number) const
{
    if (number < 1 || number > int(shortcutDestinations.size()))
        return false;
    return !isGated(shortcutDestinations[size_t(number - 1)]);
}

void SidebarViewModel::selectSupport()
{
    choose(Case::support);
}

void SidebarViewModel::selectAddPeople()
{
    choose(Case::addPeople);
}

bool SidebarViewModel::choose(Case kind)
{
    // Checked here as well as in the rows' marks, so every way of choosing obeys the flag.
    if (isGated(kind)) {
        m_log.debug(u"%1 is switched off; the choice is ignored", pub(SidebarDestination::caseName(kind)));
        return false;
    }
    const SidebarDestination destination = SidebarDestination::of(kind);
    // Choosing the current destination again reports false, as nothing changed.
    if (m_coordinator.selection() == destination)
        return false;
    m_log.debug(u"Selected %1", pub(SidebarDestination::caseName(kind)));
    m_coordinator.setSelection(destination);
    return true;
}

} // namespace Corvane
