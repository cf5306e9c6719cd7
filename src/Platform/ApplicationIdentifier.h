#pragma once

#include <QString>

namespace Corvane {

// How an application is named everywhere (rules, meeting applications,
// capturable applications): its desktop-file id without ".desktop"
// ("org.gnome.Calendar"), else its executable's file name. Empty when the
// program says neither.
QString applicationIdentifier(const QString &desktopFileId, const QString &executable);

} // namespace Corvane
