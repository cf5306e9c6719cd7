#pragma once

// The advanced pane: the switch that keeps the default speech model warm
// (usable only while a default model is installed: each showing asks the
// model store, and a store that fails leaves the switch usable), and the
// help texts that are copied as they are shown: the link examples, a
// scripting sample over the automation bus, and the command that puts the
// installed program on the user's PATH (its path in POSIX single quotes, so
// pasting it runs nothing but the command). The command's copy button says
// "Copied" for 2 seconds after each copy.

#include "Corvane/Screens/Settings/DiskUsagePanelViewModel.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {

class ModelStore;
class ScreenNavigator;
class UserDefaults;

class AdvancedSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool prewarmEnabled READ prewarmEnabled WRITE setPrewarmEnabled NOTIFY prewarmEnabledChanged FINAL)
    Q_PROPERTY(bool defaultModelInstalled READ defaultModelInstalled NOTIFY defaultModelInstalledChanged FINAL)
    // Rows "label" (the text) and "urlString", keyed by the link.
    Q_PROPERTY(Corvane::RowListModel *urlExamples READ urlExamples CONSTANT FINAL)
    Q_PROPERTY(QString scriptingSample READ scriptingSample CONSTANT FINAL)
    Q_PROPERTY(QString installCommand READ installCommand NOTIFY programChanged FINAL)
    Q_PROPERTY(bool programPresent READ programPresent NOTIFY programChanged FINAL)
    Q_PROPERTY(bool didCopy READ didCopy NOTIFY didCopyChanged FINAL)
    // The disk usage row, where the panel can be made.
    Q_PROPERTY(bool canOpenDiskUsage READ canOpenDiskUsage CONSTANT FINAL)
    // The disk usage panel pushed over the pane; null while it is not shown.
    Q_PROPERTY(Corvane::DiskUsagePanelViewModel *diskUsage READ diskUsage NOTIFY diskUsageChanged FINAL)

public:
    struct Dependencies
    {
        UserDefaults &defaults;
        ModelStore &models;
        ScreenNavigator &navigator;
        // The installed program's path (empty: not known).
        QString programPath;
        // Puts one text on the clipboard.
        std::function<void(const QString &)> copyText;
        std::chrono::milliseconds copiedFeedback = std::chrono::seconds(2);
        // A new disk usage panel; empty: the row is hidden.
        std::function<std::unique_ptr<DiskUsagePanelViewModel>()> makeDiskUsage{};
    };

    explicit AdvancedSettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);

    // `text` in POSIX single quotes: a quote inside becomes '\''.
    static QString shellQuoted(const QString &text);
    static QString installCommandFor(const QString &programPath);

    bool prewarmEnabled() const;
    void setPrewarmEnabled(bool enabled);
    bool defaultModelInstalled() const { return m_defaultModelInstalled; }
    RowListModel *urlExamples() { return &m_urlExamples; }
    QString scriptingSample() const;
    QString installCommand() const;
    bool programPresent() const;
    bool didCopy() const { return m_pendingFeedback > 0; }
    bool canOpenDiskUsage() const { return bool(m_makeDiskUsage); }
    DiskUsagePanelViewModel *diskUsage() const { return m_diskUsage.get(); }

    // Asks the model store whether a default model is installed.
    Q_INVOKABLE void checkDefaultModel();
    Q_INVOKABLE void copy(const QString &text);
    Q_INVOKABLE void copyInstallCommand();
    // Pushes the disk usage panel (and starts its scan); closeDiskUsage()
    // goes back to the pane. A run under way finishes on its own.
    Q_INVOKABLE void openDiskUsage();
    Q_INVOKABLE void closeDiskUsage();
    // The program may have been installed or removed meanwhile.
    Q_INVOKABLE void refreshProgram();

Q_SIGNALS:
    void prewarmEnabledChanged();
    void defaultModelInstalledChanged();
    void programChanged();
    void didCopyChanged();
    void diskUsageChanged();

private:
    void setDefaultModelInstalled(bool installed);

    UserDefaults &m_defaults;
    ModelStore &m_models;
    ScreenNavigator &m_navigator;
    QString m_programPath;
    std::function<void(const QString &)> m_copyText;
    std::chrono::milliseconds m_copiedFeedback;
    bool m_defaultModelInstalled = true;
    int m_pendingFeedback = 0;
    RowListModel m_urlExamples;
    std::function<std::unique_ptr<DiskUsagePanelViewModel>()> m_makeDiskUsage;
    std::unique_ptr<DiskUsagePanelViewModel> m_diskUsage;
};

} // namespace Corvane
