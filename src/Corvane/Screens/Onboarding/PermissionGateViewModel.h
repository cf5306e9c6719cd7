#pragma once

// A sheet in front of a feature until what it needs from this desktop is
// there: dictation (the keyboard through X11's RECORD and XTEST extensions,
// and the accessibility bus for typing into other apps) or meeting capture
// (the audio server's monitor of the output device). It shows where each
// requirement stands and how to fix a missing one, asks for them (which
// enables what can be enabled, and opens the help for the first one still
// missing), reads them again on demand, and for a status that only a restart
// applies offers to quit and reopen. The status starts as not granted until
// the first read returns; reads may overlap and the last to finish stands.
//
// requirements: one map per requirement with "kind" (the permission's case
// name), "granted", and "asked" (false while it was never asked for, which
// says nothing about the desktop: no read probes it before the request).
// Main thread.

#include "Permissions/PermissionKind.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace Corvane {

class PermissionsService;

class PermissionGateViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Gate gate READ gate CONSTANT FINAL)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged FINAL)
    Q_PROPERTY(QVariantList requirements READ requirements NOTIFY statusChanged FINAL)
    // Some requirement was never asked for: asking is what the sheet offers.
    Q_PROPERTY(bool needsAsking READ needsAsking NOTIFY statusChanged FINAL)

public:
    enum class Gate { InputMonitoring, ScreenRecording };
    Q_ENUM(Gate)
    enum class Status { NotGranted, Granted, RestartRequired };
    Q_ENUM(Status)

    // `permissions` must outlive the view model.
    PermissionGateViewModel(Gate gate, PermissionsService &permissions, QObject *parent = nullptr);

    Gate gate() const { return m_gate; }
    Status status() const { return m_status; }
    bool isChecking() const { return m_checking > 0; }
    QVariantList requirements() const;
    bool needsAsking() const;

    // What the gate waits for, in the order shown.
    static std::vector<PermissionKind> kinds(Gate gate);

    // Reads every requirement's status (on appearance and "Check Again").
    Q_INVOKABLE void check();
    // Asks for what is missing; opens the help of the first requirement the
    // request did not grant; then reads the statuses again.
    Q_INVOKABLE void requestOrOpenSettings();
    Q_INVOKABLE void quitAndReopen();

Q_SIGNALS:
    void statusChanged();
    void isCheckingChanged();
    // After each status read has been applied (for tests).
    void checked();

private:
    QCoro::Task<void> read(CancellationToken token);
    void apply(const std::vector<PermissionStatus> &statuses);
    void setChecking(int delta);

    Gate m_gate;
    PermissionsService &m_permissions;
    std::vector<PermissionStatus> m_statuses;
    Status m_status = Status::NotGranted;
    int m_checking = 0;
};

} // namespace Corvane
