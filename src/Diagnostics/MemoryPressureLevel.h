#pragma once

#include <QString>

namespace Corvane {

// How hard the system is pressed for memory. The monitor only ever reports
// warning and critical; readers ignore normal.
enum class MemoryPressureLevel { normal, warning, critical };

inline QString caseName(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::normal:
        return QStringLiteral("normal");
    case MemoryPressureLevel::warning:
        return QStringLiteral("warning");
    case MemoryPressureLevel::critical:
        return QStringLiteral("critical");
    }
    return {};
}

} // namespace Corvane
