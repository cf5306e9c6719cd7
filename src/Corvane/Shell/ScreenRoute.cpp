#include "Corvane/Shell/ScreenRoute.h"

namespace Corvane {

QString ScreenRoute::title() const
{
    return titleId ? qtTrId(titleId) : QString();
}

QString ScreenRoute::componentUrl() const
{
    // The screens module keeps each file under its feature folder in the
    // module's resources.
    return component.isEmpty() ? QString()
                               : QStringLiteral("qrc:/Corvane/Screens/") + component + QStringLiteral(".qml");
}

ScreenRoutes::ScreenRoutes(std::vector<ScreenRoute> rows)
    : m_rows(std::move(rows))
{
}

const ScreenRoute *ScreenRoutes::find(const QString &route) const
{
    for (const ScreenRoute &row : m_rows) {
        if (row.route == route)
            return &row;
    }
    return nullptr;
}

} // namespace Corvane
