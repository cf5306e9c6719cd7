#pragma once

// The command helper's place among the user's login items: an autostart
// entry that starts it at log-in, and a start on demand when it is
// installed while the user is already logged in.
//
//  - status() is the login item's state, read afresh on every call;
//    isEnabled() is true only for an installed entry naming an executable
//    helper; requiresApproval() is always false (autostart entries need no
//    approval), so no approval prompt is ever raised;
//  - install() writes the entry (every time, whatever the state) and starts
//    the helper when nothing answers on its socket; it throws
//    LoginItemError(installFailed);
//  - uninstall() removes the entry (a running helper stays until log-out);
//    it throws LoginItemError(uninstallFailed).

#include "Platform/LoginItems/LoginItem.h"

#include <QString>

namespace Corvane {

class CommandHelperLifecycleService
{
public:
    static inline const QString loginItemID = QStringLiteral("corvane-command-helper");

    // `autostartFolder`: where its login item lives; empty for the user's own.
    CommandHelperLifecycleService(QString helperExecutable, QString socketPath, QString autostartFolder = {});

    LoginItem::Status status() const;
    bool isEnabled() const;
    bool requiresApproval() const { return false; }

    void install();
    void uninstall();

    // Something answers on the helper's socket.
    bool isRunning() const;

private:
    LoginItem m_item;
    QString m_socketPath;
};

} // namespace Corvane
