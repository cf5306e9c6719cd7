#pragma once

// The application's QML modules are static plugins: they are registered with
// the QML engine only in a program that imports them. Calling
// importQmlModules() once, before the first engine loads a component, makes
// Corvane.ViewModel, Corvane.DesignSystem, Corvane.Shell, Corvane.Screens and
// Corvane.App.Windows importable.

namespace Corvane {

void importQmlModules();

} // namespace Corvane
