/*
 * Supplies fixed texts and web addresses to the about pane and carries out its one action. What
 * the view reads is settled at construction: the Build value is stored and the navigator is asked
 * once, so the properties can be constant. A caller can fill Build from currentBuild();
 * openSupport() steers the shared coordinator first and then calls the window callback.
 */
#include "Corvane/Screens/Settings/AboutSettingsViewModel.h"

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/AppState/SidebarDestination.h"

#include <QCoreApplication>

namespace Corvane {

namespace {

const QString supportRoute = QStringLiteral("support");

// Text made of spaces alone also counts as missing; other text is returned untrimmed.
QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

AboutSettingsViewModel::AboutSettingsViewModel(AppCoordinator &coordinator, const ScreenNavigator &navigator,
                                               Build build, RaiseMainWindow raiseMainWindow, QObject *parent)
    : ViewModel(parent)
    , m_coordinator(coordinator)
    , m_build(std::move(build))
    , m_raiseMainWindow(std::move(raiseMainWindow))
    , m_canOpenSupport(navigator.canOpen(supportRoute))
    , m_log(Logger::make(QStringLiteral("AboutSettings")))
{
}

// The two-argument arg() fills both places in one pass, so a "%2" inside the version stays as
// text.
QString AboutSettingsViewModel::versionLine(const QString &version, const QString &buildNumber)
{
    //% "Version %1 (%2)"
    return qtTrId("settings.about.version").arg(orDash(version), orDash(buildNumber));
}

AboutSettingsViewModel::Build AboutSettingsViewModel::currentBuild()
{
    const QVariant buildNumber = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber")
                                                              : QVariant();
    // Only a string property is used: a number such as 57 gives an empty build number, which is
    // shown as a dash.
    return {QCoreApplication::applicationVersion(),
            buildNumber.typeId() == QMetaType::QString ? buildNumber.toString() : QString(), QDate::currentDate()};
}

QString AboutSettingsViewModel::yearText() const
{
    return QStringLiteral("© %1 Corvane").arg(m_build.today.year());
}

QUrl AboutSettingsViewModel::websiteUrl() const
{
    return QUrl(QStringLiteral("https://corvane.app/"));
}

QUrl AboutSettingsViewModel::privacyUrl() const
{
    return QUrl(QStringLiteral("https://corvane.app/privacy"));
}

QUrl AboutSettingsViewModel::termsUrl() const
{
    return QUrl(QStringLiteral("https://corvane.app/terms"));
}

void AboutSettingsViewModel::openSupport()
{
    if (!m_canOpenSupport)
        return;
    m_log.info(u"About: Support tapped — routing to in-app Support screen");
    const SidebarDestination support = SidebarDestination::of(SidebarDestination::Case::support);
    if (m_coordinator.selection() != support)
        m_coordinator.setSelection(support);
    // The window is raised even when the selection was already right. An empty callback is
    // skipped, since calling it would throw.
    if (m_raiseMainWindow)
        m_raiseMainWindow();
}

} // namespace Corvane

#include "moc_AboutSettingsViewModel.cpp"
