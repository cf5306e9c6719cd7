#pragma once

#include <QStringList>

namespace Corvane {

// Keeps the last lines the application logged (as written, privacy markers
// already applied), for a diagnostic report. While installed it sits in front
// of the previous Qt message handler and passes every line on.
namespace LogTail {

void install(int capacity = 50);
void uninstall();
bool isInstalled();
QStringList lines();

} // namespace LogTail
} // namespace Corvane
