#pragma once

// The application's screens, one row each (Corvane/Shell/ScreenRoute.h): the
// sidebar's destinations in their order, the pages pushed above them, and the
// auxiliary windows. Adding a screen is adding its row here and its files in
// src/Corvane/Screens/<Feature>/ — nothing else.

namespace Corvane {

class ScreenRoutes;

namespace ScreenTable {

// The table, made once.
const ScreenRoutes &routes();

} // namespace ScreenTable

} // namespace Corvane
