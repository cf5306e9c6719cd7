#pragma once

// The wizard's practice page. Each time it comes on screen it holds Finish
// back and works out whether practice can run (the gate): the microphone,
// then the live engine dictation would preview with (a real engine, a
// missing model, a host that cannot stream, or a cloud engine without a live
// preview), then whether the practice key can be heard at all. An open gate
// starts the wizard's practice runtime and lets the user finish after three
// counted attempts; every closed gate lets them finish at once and offers to
// skip. A gate answer that arrives after the page has left is dropped, and
// leaving always stops the runtime (which gives the dictation key back).
// Main thread.

#include "Corvane/Dictation/DictationStreamingSelection.h"
#include "Corvane/Screens/DictationSetup/TryItOutRuntime.h"
#include "Platform/Logging/Logger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <tuple>

namespace Corvane {

class PermissionsService;

class DictationTryItOutStep : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the dictation setup wizard")
    Q_PROPERTY(Gate gate READ gate NOTIFY gateChanged FINAL)
    // The runtime the page resolved (none until the gate opened once).
    Q_PROPERTY(Corvane::TryItOutRuntime *runtime READ runtime NOTIFY gateChanged FINAL)
    // Attempts still to make: 3, 2, 1, then 0.
    Q_PROPERTY(int attemptsLeft READ attemptsLeft NOTIFY attemptsLeftChanged FINAL)
    // The missing model's name, or the cloud provider's name.
    Q_PROPERTY(QString modelName READ modelName NOTIFY gateChanged FINAL)
    Q_PROPERTY(QString providerName READ providerName NOTIFY gateChanged FINAL)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)

public:
    enum class Gate {
        Resolving,
        Real,
        NeedsMicPermission,
        MissingModel,
        UnsupportedHost,
        CloudPreviewUnavailable,
        // The practice key cannot be listened to in this session.
        HotkeyUnavailable,
    };
    Q_ENUM(Gate)

    struct Services
    {
        PermissionsService *permissions = nullptr;
        std::function<QCoro::Task<DictationStreamingSelection>()> selectStreaming;
        // The wizard's runtime, made on first use.
        std::function<TryItOutRuntime *()> ensureRuntime;
        std::function<void(bool)> setCanAdvance;
        // Opens the settings window at a category; empty: the page offers none.
        std::function<void(QString category)> openSettings;
    };

    explicit DictationTryItOutStep(Services services, QObject *parent = nullptr);

    Gate gate() const { return m_gate; }
    TryItOutRuntime *runtime() const { return m_runtime; }
    int attemptsLeft() const;
    QString modelName() const;
    QString providerName() const;

    // The name shown for a cloud engine id ("cloud-groq" → "Groq").
    static QString cloudProviderName(const QString &engineID);

    void appear();
    // Stops the runtime the page resolved; finishes once the dictation key
    // is given back.
    QCoro::Task<void> disappear();

    Q_INVOKABLE void skip();
    Q_INVOKABLE void openMicrophoneSettings();
    bool canOpenSettings() const { return bool(m_services.openSettings); }
    // The Dictation pane, where the dictation engine is chosen.
    Q_INVOKABLE void openDictationSettings();

Q_SIGNALS:
    void gateChanged();
    void attemptsLeftChanged();

private:
    void setGate(Gate gate);
    void followRuntime(TryItOutRuntime *runtime);
    void attemptsChanged();
    static QCoro::Task<void> resolve(QPointer<DictationTryItOutStep> self, quint64 showing);
    static QCoro::Task<void> startRuntime(QPointer<DictationTryItOutStep> self, QPointer<TryItOutRuntime> runtime,
                                          quint64 showing);

    Services m_services;
    Gate m_gate = Gate::Resolving;
    QPointer<TryItOutRuntime> m_runtime;
    QMetaObject::Connection m_attemptsWatch;
    QString m_variantID;
    QString m_engineID;
    std::tuple<Gate, QString, QString, TryItOutRuntime *> m_lastShown{Gate::Resolving, {}, {}, nullptr};
    bool m_shown = false;
    quint64 m_showing = 0;
    Logger m_log;
};

} // namespace Corvane
