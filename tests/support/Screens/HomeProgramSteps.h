#pragma once

// Home in the real `corvane`: its tiles are clicked at points measured on its
// screenshots, which hold once every tile the test session can run is in the
// row and laid out for the permission answers.
//
//   HomeProgramSteps::waitForTiles(program);
//   program.click(MeetingProgramSteps::homeZoomTile);

#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

namespace Corvane::Testing::HomeProgramSteps {

// The tiles of a test session, in Home's order: a tile comes once the
// service it needs says it can run (the captions and app-audio screens, the
// meeting launcher), and a tile that comes late moves the ones after it.
inline const QString allTiles = QStringLiteral(
    "voiceMemo,openFiles,appAudio,batchExport,podcast,liveCaptions,manageModels,recordTeams,recordZoom,recordWebex");

inline void waitForTiles(ScreenProgram &program)
{
    ASSERT_TRUE(program.waitForShown(QStringLiteral("homeTiles")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home shows its tiles: ") + allTiles)) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home has the permission answers"))) << program.log().toStdString();
}

} // namespace Corvane::Testing::HomeProgramSteps
