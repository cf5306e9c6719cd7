#include "Permissions/PermissionKind.h"

namespace Corvane {

QString caseName(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::microphone:
        return QStringLiteral("microphone");
    case PermissionKind::screenRecording:
        return QStringLiteral("screenRecording");
    case PermissionKind::contacts:
        return QStringLiteral("contacts");
    case PermissionKind::calendar:
        return QStringLiteral("calendar");
    case PermissionKind::accessibility:
        return QStringLiteral("accessibility");
    case PermissionKind::inputMonitoring:
        return QStringLiteral("inputMonitoring");
    }
    return {};
}

QString caseName(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return QStringLiteral("notDetermined");
    case PermissionStatus::denied:
        return QStringLiteral("denied");
    case PermissionStatus::granted:
        return QStringLiteral("granted");
    case PermissionStatus::restartRequired:
        return QStringLiteral("restartRequired");
    }
    return {};
}

QString analyticsName(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return QStringLiteral("not_determined");
    case PermissionStatus::denied:
        return QStringLiteral("denied");
    case PermissionStatus::granted:
        return QStringLiteral("granted");
    case PermissionStatus::restartRequired:
        break;
    }
    return QStringLiteral("restart_required");
}

} // namespace Corvane
