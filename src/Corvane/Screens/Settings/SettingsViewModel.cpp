#include "Corvane/Screens/Settings/SettingsViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/SettingsCategory.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <exception>

namespace Corvane {

namespace {

const QString otherSection = QStringLiteral("other");

QString routeOf(SettingsCategory category)
{
    return SettingsViewModel::routePrefix + SettingsCategories::rawValue(category);
}

} // namespace

SettingsViewModel::SettingsViewModel(UserDefaults &defaults, std::vector<SettingsPane> panes,
                                     std::function<bool()> openFilesEnabled, QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_panes(std::move(panes))
    , m_openFilesEnabled(std::move(openFilesEnabled))
    , m_categories({"route", "title", "systemImage", "section", "isSelected"})
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &name) {
        setSaveError({});
        if (name == AppSettings::settingsLastCategory.name()) {
            m_unsavedRoute.reset();
            sync();
        }
    });
    connect(&m_defaults, &UserDefaults::writeFailed, this, [this](const QString &) {
        //% "The change could not be saved: the settings file cannot be written. The previous value is kept."
        setSaveError(qtTrId("settings.window.saveFailed"));
    });
    publishSidebar();
    sync();
}

SettingsViewModel::~SettingsViewModel()
{
    // The rows go before the pane's view model.
    m_categories.setRows({});
}

void SettingsViewModel::setSaveError(const QString &text)
{
    if (m_saveError == text)
        return;
    m_saveError = text;
    Q_EMIT saveErrorChanged();
}

QString SettingsViewModel::paneRoute() const
{
    return m_pane ? m_pane->route : QString();
}

QString SettingsViewModel::paneTitle() const
{
    return m_pane ? m_pane->title : QString();
}

QString SettingsViewModel::paneComponentUrl() const
{
    return m_pane && m_paneViewModel ? m_pane->componentUrl : QString();
}

void SettingsViewModel::select(const QString &route)
{
    if (!find(route))
        return;
    // The key's change signal shows the pane; a write of the same text
    // signals nothing and nothing needs to change. A choice the file cannot
    // keep is still shown, for as long as the window lives.
    if (!m_defaults.setValue(AppSettings::settingsLastCategory, route.mid(routePrefix.size())))
        m_unsavedRoute = route;
    sync();
}

void SettingsViewModel::refreshSidebar()
{
    publishSidebar();
    sync();
}

QString SettingsViewModel::sectionTitle(const QString &section) const
{
    for (SettingsSection candidate : {SettingsSection::top, SettingsSection::audioVideo, SettingsSection::transcription,
                                      SettingsSection::ai, SettingsSection::bottom}) {
        if (SettingsCategories::sectionName(candidate) == section)
            return SettingsCategories::sectionTitle(candidate);
    }
    return {};
}

const SettingsPane *SettingsViewModel::find(const QString &route) const
{
    for (const SettingsPane &pane : m_panes) {
        if (pane.route == route)
            return &pane;
    }
    return nullptr;
}

const SettingsPane *SettingsViewModel::resolve() const
{
    if (m_unsavedRoute)
        return find(*m_unsavedRoute);
    const QString stored = m_defaults.value(AppSettings::settingsLastCategory);
    if (const SettingsPane *pane = find(routePrefix + stored))
        return pane;
    // Text that names no category stands for General; a category whose pane
    // is not built yet has nothing to show, so the first listed pane stands in.
    if (!SettingsCategories::fromRawValue(stored)) {
        if (const SettingsPane *general = find(routeOf(SettingsCategory::general)))
            return general;
    }
    if (!m_listed.empty())
        return find(m_listed.front());
    return nullptr;
}

void SettingsViewModel::sync()
{
    const SettingsPane *next = resolve();
    if (next != m_pane)
        showPane(next);
    const QString route = paneRoute();
    const bool listed = std::find(m_listed.begin(), m_listed.end(), route) != m_listed.end();
    const QString highlighted = listed ? route : QString();
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        publishSidebar();
        Q_EMIT highlightChanged();
    }
}

void SettingsViewModel::showPane(const SettingsPane *pane)
{
    std::unique_ptr<ViewModel> leaving = std::move(m_paneViewModel);
    m_pane = pane;
    Logger::make(QStringLiteral("SettingsView")).debug(u"Showing the %1 pane", pub(paneRoute()));
    if (pane && pane->make) {
        try {
            m_paneViewModel = pane->make();
        } catch (const std::exception &error) {
            Logger::make(QStringLiteral("SettingsView"))
                .error(u"The %1 pane could not start: %2", pub(pane->route), pub(QString::fromUtf8(error.what())));
        }
    }
    // The view lets go of the leaving pane first; its view model goes once
    // the event loop turns.
    Q_EMIT paneChanged();
    if (leaving)
        leaving.release()->deleteLater();
}

void SettingsViewModel::publishSidebar()
{
    const bool flag = m_openFilesEnabled && m_openFilesEnabled();
    std::vector<RowListModel::Row> rows;
    std::vector<QString> listed;
    const auto add = [&](const SettingsPane &pane, const QString &section) {
        listed.push_back(pane.route);
        rows.push_back({pane.route, {pane.route, pane.title, pane.systemImage, section, pane.route == m_highlighted}});
    };
    for (const auto &[section, categories] : SettingsCategories::sidebarSections(flag)) {
        for (SettingsCategory category : categories) {
            if (const SettingsPane *pane = find(routeOf(category)))
                add(*pane, SettingsCategories::sectionName(section));
        }
    }
    for (const SettingsPane &pane : m_panes) {
        if (!SettingsCategories::fromRawValue(QStringView(pane.route).mid(routePrefix.size())))
            add(pane, otherSection);
    }
    m_listed = std::move(listed);
    m_categories.setRows(std::move(rows));
}

} // namespace Corvane

#include "moc_SettingsViewModel.cpp"
