#pragma once

// The dictation pane of the settings: typed properties over the "dictation."
// keys of the settings store, and the state the pane loads from services
// (whether the keyboard can be listened to, whether accessibility insertion
// can work, whether spelling correction can run, the enabled language-model
// providers, which dictation engines can run here).
//
// No setting is copied: every read asks the store and every write lands in
// it at once, so another view model over the same store, or any other writer,
// is seen on the next read (settingsChanged follows every change of a
// dictation key). Stored values that name no choice read as the default and
// stay stored until the user picks one.
//
// Lists: aiServices (roles "providerId", "displayName": "None" with the
// empty id first, the on-device service (the local model server) second,
// offered whether or not it runs now, then the enabled provider records in
// the store's order) and engines (roles "engineId", "title", "isCloud",
// "available", "unavailableReason"; the seven engines in picker order). An
// engine whose model is not installed or whose key is not stored is marked
// unavailable: dictation would fall back to the default model. Main thread.

#include "Corvane/Screens/Onboarding/PermissionGateViewModel.h"
#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <set>

namespace Corvane {

class KeychainCredentialStore;
class ModelStore;
class PermissionsService;
class ProviderConfigStore;
class ScreenNavigator;
class UserDefaults;

class DictationSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY settingsChanged FINAL)
    // The stored preset ("commandRight", "optionRight", "custom", "fn"), or
    // empty for none; writing one with a chord also stores the chord.
    Q_PROPERTY(QString keyPreset READ keyPreset WRITE setKeyPreset NOTIFY settingsChanged FINAL)
    // What the key picker shows: the preset of the chord hotkey dictation
    // listens for (custom over the default chord when nothing is stored).
    Q_PROPERTY(QString shownKeyPreset READ shownKeyPreset NOTIFY settingsChanged FINAL)
    // The stored form of the chord hotkey dictation listens for: the stored
    // chord, or the default one when that is absent, unreadable or cannot be
    // a global hotkey.
    Q_PROPERTY(QString customChord READ customChord NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString activationMode READ activationMode WRITE setActivationMode NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString overlayPosition READ overlayPosition WRITE setOverlayPosition NOTIFY settingsChanged FINAL)
    Q_PROPERTY(
        bool customModelEnabled READ isCustomModelEnabled WRITE setCustomModelEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString engineID READ engineID WRITE setEngineID NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool enableHistory READ isHistoryEnabled WRITE setHistoryEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool grammarFixEnabled READ isGrammarFixEnabled WRITE setGrammarFixEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString aiServiceProviderConfigID READ aiServiceProviderConfigID WRITE setAIServiceProviderConfigID
                   NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool useAccessibilityInsertion READ useAccessibilityInsertion WRITE setUseAccessibilityInsertion NOTIFY
                   settingsChanged FINAL)
    Q_PROPERTY(QString pasteMode READ pasteMode WRITE setPasteMode NOTIFY settingsChanged FINAL)
    // "all", "lastN" or "lastDays"; choosing a kind keeps its number when it
    // is the current kind, else starts at 50 (lastN) or 30 (lastDays).
    Q_PROPERTY(QString retentionKind READ retentionKind WRITE setRetentionKind NOTIFY settingsChanged FINAL)
    // The current policy's number (0 for all); writes are kept within 1–500
    // (lastN) or 1–365 (lastDays).
    Q_PROPERTY(int retentionCount READ retentionCount WRITE setRetentionCount NOTIFY settingsChanged FINAL)
    // Milliseconds between typed characters as the text delivery uses them;
    // writes are kept within 5–50.
    Q_PROPERTY(int characterDelayMs READ characterDelayMs WRITE setCharacterDelayMs NOTIFY settingsChanged FINAL)

    Q_PROPERTY(bool inputMonitoringGranted READ isInputMonitoringGranted NOTIFY inputMonitoringGrantedChanged FINAL)
    // "x11", "wayland" or empty (unknown): keyboard listening needs X11 or XWayland.
    Q_PROPERTY(QString sessionType READ sessionType CONSTANT FINAL)
    // Whether the dictation setup wizard can be opened from the pane.
    Q_PROPERTY(bool canRunSetup READ canRunSetup CONSTANT FINAL)
    Q_PROPERTY(bool accessibilityGranted READ isAccessibilityGranted NOTIFY accessibilityGrantedChanged FINAL)
    Q_PROPERTY(bool grammarFixAvailable READ isGrammarFixAvailable NOTIFY grammarFixAvailableChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *aiServices READ aiServices CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *engines READ engines CONSTANT FINAL)
    // Why the chosen engine cannot run (dictation then uses the default
    // model); empty when it can, or when it is not one of the listed engines.
    Q_PROPERTY(QString engineWarning READ engineWarning NOTIFY engineWarningChanged FINAL)
    // The sheet that says what keyboard listening and typing need and how to
    // get it; null without a permissions service. Closing it should be
    // followed by appear(), which reads the statuses again.
    Q_PROPERTY(Corvane::PermissionGateViewModel *inputMonitoringGate READ inputMonitoringGate CONSTANT FINAL)

public:
    struct Services
    {
        UserDefaults &defaults;
        // May be null: keyboard listening and accessibility read as not granted.
        PermissionsService *permissions = nullptr;
        // May be null: no providers are offered and spelling correction is unavailable.
        ProviderConfigStore *providerConfigs = nullptr;
        // May be null: every on-device engine reads as available.
        ModelStore *speechModels = nullptr;
        // May be null: every cloud engine reads as available.
        KeychainCredentialStore *credentials = nullptr;
        // The desktop session's type ("x11", "wayland", "").
        std::function<QString()> sessionType = &DictationSettingsViewModel::currentSessionType;
        // May be null: the setup wizard is not offered.
        ScreenNavigator *navigator = nullptr;
    };

    explicit DictationSettingsViewModel(Services services, QObject *parent = nullptr);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    QString keyPreset() const;
    void setKeyPreset(const QString &preset);
    QString shownKeyPreset() const;
    QString customChord() const;
    QString activationMode() const;
    void setActivationMode(const QString &mode);
    QString overlayPosition() const;
    void setOverlayPosition(const QString &position);
    bool isCustomModelEnabled() const;
    void setCustomModelEnabled(bool enabled);
    QString engineID() const;
    void setEngineID(const QString &engineID);
    bool isHistoryEnabled() const;
    void setHistoryEnabled(bool enabled);
    bool isGrammarFixEnabled() const;
    void setGrammarFixEnabled(bool enabled);
    QString aiServiceProviderConfigID() const;
    void setAIServiceProviderConfigID(const QString &id);
    bool useAccessibilityInsertion() const;
    void setUseAccessibilityInsertion(bool use);
    QString pasteMode() const;
    void setPasteMode(const QString &mode);
    QString retentionKind() const;
    void setRetentionKind(const QString &kind);
    int retentionCount() const;
    void setRetentionCount(int count);
    int characterDelayMs() const;
    void setCharacterDelayMs(int delay);

    bool isInputMonitoringGranted() const { return m_inputMonitoringGranted; }
    QString sessionType() const { return m_sessionType; }
    bool isAccessibilityGranted() const { return m_accessibilityGranted; }
    bool isGrammarFixAvailable() const { return m_grammarFixAvailable; }
    RowListModel *aiServices() { return &m_aiServices; }
    // The two choices offered before the providers: none, and on-device.
    static std::vector<RowListModel::Row> fixedAIServiceRows();
    PermissionGateViewModel *inputMonitoringGate() { return m_inputMonitoringGate.get(); }
    RowListModel *engines() { return &m_engines; }
    QString engineWarning() const;

    // Stores a recorded chord as the custom dictation hotkey. A chord that
    // does not parse, or that has no Ctrl, Alt or Super (it would take keys
    // away from typing everywhere), is refused: false, nothing stored.
    Q_INVOKABLE bool recordCustomChord(const QString &storageString);
    // The pane was shown: reads the permissions, the spelling-correction
    // check, the providers and the engines' availability.
    Q_INVOKABLE void appear();
    bool canRunSetup() const;
    // Opens the dictation setup wizard.
    Q_INVOKABLE void runSetup();
    // Asks for accessibility, then reads its status again.
    Q_INVOKABLE void requestAccessibilityAccess();

    // Whether spelling correction can run: the default provider setting
    // holds a UUID whose record exists and is enabled. Every failure is false
    // (a failing store is logged).
    static QCoro::Task<bool> grammarFixAvailable(const UserDefaults &defaults, ProviderConfigStore *store);
    // XDG_SESSION_TYPE, else "wayland" with WAYLAND_DISPLAY, "x11" with DISPLAY.
    static QString currentSessionType();

Q_SIGNALS:
    void settingsChanged();
    void inputMonitoringGrantedChanged();
    void accessibilityGrantedChanged();
    void grammarFixAvailableChanged();
    void engineWarningChanged();

private:
    void refreshAccessibility();
    void refreshProviders();
    void refreshEngines();
    void setEngineRows(const std::set<QString> &unavailable, const std::set<QString> &noKey);

    Services m_services;
    Logger m_log;
    QString m_sessionType;
    RowListModel m_aiServices;
    RowListModel m_engines;
    bool m_inputMonitoringGranted = false;
    bool m_accessibilityGranted = false;
    bool m_grammarFixAvailable = false;
    Latest m_providerLoads;
    std::unique_ptr<PermissionGateViewModel> m_inputMonitoringGate;
};

} // namespace Corvane
