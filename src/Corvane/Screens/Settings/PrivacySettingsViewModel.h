#pragma once

// The privacy pane: the switch that keeps diagnostic reports (re-applied to
// the diagnostics service each time the pane is shown, and on each flip),
// the number of stored reports, the folder that holds them, and an e-mail to
// support about the newest one. The e-mail carries a short text naming the
// report's file (a long report does not fit in a mail link), and the file is
// shown in the file manager so the user can attach it.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

class DiagnosticsService;
struct DiagnosticReport;
class UserDefaults;

class PrivacySettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool shareEnabled READ shareEnabled WRITE setShareEnabled NOTIFY shareEnabledChanged FINAL)
    Q_PROPERTY(int reportCount READ reportCount NOTIFY reportCountChanged FINAL)

public:
    struct Dependencies
    {
        UserDefaults &defaults;
        DiagnosticsService &diagnostics;
        // Hands a link to the desktop (the mail program for "mailto:").
        std::function<void(const QUrl &)> openUrl;
        // Shows a file or folder selected in the file manager.
        std::function<void(const QString &path)> reveal;
    };


    explicit PrivacySettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);

    // The mail to support about `report`: its id in the subject, a body that
    // names its file.
    static QUrl mailtoFor(const QString &recipient, const DiagnosticReport &report);

    bool shareEnabled() const;
    // Stores the switch, then registers or removes the report subscriber.
    void setShareEnabled(bool enabled);
    int reportCount() const { return m_reportCount; }

    // The pane came on screen: the reports are counted again and the stored
    // switch is applied to the service again.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void showFolder();
    Q_INVOKABLE void emailLatestReport();

Q_SIGNALS:
    void shareEnabledChanged();
    void reportCountChanged();

private:
    void apply(bool enabled);
    void reload();
    void setReportCount(int count);

    UserDefaults &m_defaults;
    DiagnosticsService &m_diagnostics;
    std::function<void(const QUrl &)> m_openUrl;
    std::function<void(const QString &)> m_reveal;
    int m_reportCount = 0;
    Logger m_log;
};

} // namespace Corvane
