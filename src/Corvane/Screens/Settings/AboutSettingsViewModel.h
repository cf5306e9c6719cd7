#pragma once

// The about pane of the settings window: the version and year lines, the
// product's web pages, and the Support link, which shows the main window's
// support page and brings that window forward (the settings window stays
// open). The link is offered only while the support page exists.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDate>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

class AppCoordinator;
class ScreenNavigator;

class AboutSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString versionText READ versionText CONSTANT FINAL)
    Q_PROPERTY(QString yearText READ yearText CONSTANT FINAL)
    Q_PROPERTY(QUrl websiteUrl READ websiteUrl CONSTANT FINAL)
    Q_PROPERTY(QUrl privacyUrl READ privacyUrl CONSTANT FINAL)
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT FINAL)
    Q_PROPERTY(bool canOpenSupport READ canOpenSupport CONSTANT FINAL)

public:
    struct Build
    {
        // The short version ("1.4.0") and the build number; empty shows "—".
        QString version;
        QString buildNumber;
        QDate today;
    };
    // Brings the application's main window forward.
    using RaiseMainWindow = std::function<void()>;

    // The coordinator and navigator must outlive the view model.
    AboutSettingsViewModel(AppCoordinator &coordinator, const ScreenNavigator &navigator, Build build,
                           RaiseMainWindow raiseMainWindow, QObject *parent = nullptr);

    // "Version <short> (<build>)", "—" for a missing part.
    static QString versionLine(const QString &version, const QString &buildNumber);
    // The running application's version and build (the application's
    // "buildNumber" property, when it has one) and today's date.
    static Build currentBuild();

    QString versionText() const { return versionLine(m_build.version, m_build.buildNumber); }
    QString yearText() const;
    QUrl websiteUrl() const;
    QUrl privacyUrl() const;
    QUrl termsUrl() const;
    bool canOpenSupport() const { return m_canOpenSupport; }

    Q_INVOKABLE void openSupport();

private:
    AppCoordinator &m_coordinator;
    Build m_build;
    RaiseMainWindow m_raiseMainWindow;
    bool m_canOpenSupport;
    Logger m_log;
};

} // namespace Corvane
