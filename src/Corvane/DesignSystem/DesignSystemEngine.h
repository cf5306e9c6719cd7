#pragma once

// Prepares a QML engine for the design system: attaches the app's
// appearance (StudioAppearance) and adds the symbol image provider that
// StudioSymbol draws with. The first call also makes the design system the
// Qt Quick Controls style of the process, so every control of QtQuick.Controls
// draws in its palette, font and metrics. Call
// once per engine, before loading QML; the
// appearance must outlive the engine. Fonts are registered separately, once
// per process (StudioFontRegistration).

class QQmlEngine;

namespace Corvane {

class StudioAppearance;

void installDesignSystem(QQmlEngine &engine, StudioAppearance *appearance);

} // namespace Corvane
