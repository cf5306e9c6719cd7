#pragma once

// The watch helper's place among the user's login items: an XDG autostart
// entry named after the helper's identifier that starts
// `corvane-watch-helper` at log-in.
//
//  - status() reads the entry afresh on every call; isInstalled() is true
//    only for an entry naming an executable helper; requiresApproval() is
//    always false (autostart entries need no approval);
//  - install() writes the entry every time, whatever the state; uninstall()
//    removes it. Both throw WatchHelperError and log the failure;
//  - launch() starts the helper at once, for the time until the next log-in.

#include "Platform/Logging/Logger.h"
#include "Platform/LoginItems/LoginItem.h"

#include <QString>

namespace Corvane {

class CorvaneWatchHelperLifecycleService
{
public:
    static constexpr char defaultBundleIdentifier[] = "com.norrik.Corvane.WatchHelper";

    // `autostartFolder`: where its login item lives; empty for the user's own.
    CorvaneWatchHelperLifecycleService(QString helperBundleIdentifier, QString helperExecutable,
                                       QString autostartFolder = {});

    const QString &helperBundleIdentifier() const { return m_identifier; }
    LoginItem::Status status() const { return m_item.status(); }
    bool isInstalled() const { return status() == LoginItem::Status::enabled; }
    bool requiresApproval() const { return false; }
    void install();
    void uninstall();
    // Starts the helper now, detached, so that it goes on watching after the
    // application quits. A helper already running keeps watching and the new
    // one leaves at once. False (and a log line) when it cannot be started.
    bool launch() const;

private:
    QString m_identifier;
    LoginItem m_item;
    Logger m_log;
};

} // namespace Corvane
