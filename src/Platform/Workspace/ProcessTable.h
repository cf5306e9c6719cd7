#pragma once

// The machine's running processes, read from /proc (or a folder laid out
// like it, for tests). A process that ends while it is being read is left
// out; what /proc hides (another user's executable or environment) stays
// empty. Never throws.
//
// The desktop-file id comes from what launchers leave behind: the
// GIO_LAUNCHED_DESKTOP_FILE variable, the Flatpak application id, or the
// systemd scope a desktop session starts applications in
// ("app-gnome-org.gnome.Calendar-1234.scope").

#include "Platform/Workspace/RunningProcess.h"

#include <QList>
#include <QString>

#include <optional>

namespace Corvane {

class ProcessTable
{
public:
    explicit ProcessTable(QString procRoot = QStringLiteral("/proc"));

    QList<RunningProcess> processes() const;
    std::optional<RunningProcess> process(std::int64_t processId) const;

    // The desktop-file id named by a systemd unit name, if it is an
    // application's scope or service; empty otherwise.
    static QString desktopFileIdFromUnit(const QString &unit);

private:
    QString m_root;
};

} // namespace Corvane
