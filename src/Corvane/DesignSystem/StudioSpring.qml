import QtQuick
import Corvane.DesignSystem

// The design system's press and hover motion as a number animation: a short
// spring-like ease, or linear and 1 ms with reduce motion on. Use it in a
// Behavior: `Behavior on opacity { StudioSpring {} }`.
NumberAnimation {
    duration: StudioMotion.springDuration
    easing.type: StudioMotion.reduced ? Easing.Linear : Easing.OutCubic // qmllint disable
}
