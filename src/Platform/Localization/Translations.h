#pragma once

// The application's texts: every screen asks for its texts by id
// (qsTrId("sidebar.library")), and the table installed here turns each id
// into its English text. Without it every label would show its id.
//
// Call once after the application object exists and before the first QML
// engine loads; returns false (and logs) when the table is missing, in which
// case the ids show.

class QCoreApplication;

namespace Corvane {

bool installTranslations(QCoreApplication &application);

} // namespace Corvane
