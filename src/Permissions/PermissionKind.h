#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>

namespace Corvane {

// The privacy permissions the application asks about.
enum class PermissionKind { microphone, screenRecording, contacts, calendar, accessibility, inputMonitoring };

inline constexpr std::array<PermissionKind, 6> allPermissionKinds = {
    PermissionKind::microphone, PermissionKind::screenRecording, PermissionKind::contacts,
    PermissionKind::calendar,   PermissionKind::accessibility,   PermissionKind::inputMonitoring};

// How the permission stands. restartRequired is only ever seeded into the
// fake; callers treat it as not usable.
enum class PermissionStatus { notDetermined, denied, granted, restartRequired };

QString caseName(PermissionKind kind);
QString caseName(PermissionStatus status);
// The status as analytics events name it ("not_determined", "restart_required").
QString analyticsName(PermissionStatus status);

} // namespace Corvane
