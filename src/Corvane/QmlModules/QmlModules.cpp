#include "Corvane/QmlModules/QmlModules.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Corvane_ViewModelPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_ScreensPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_App_WindowsPlugin)

namespace Corvane {

void importQmlModules()
{
    // The imports above are static registrations of this file; calling this
    // function is what keeps the file (and them) in the program.
}

} // namespace Corvane
