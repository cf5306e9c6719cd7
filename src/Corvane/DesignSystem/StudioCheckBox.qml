import QtQuick
import Corvane.DesignSystem

// The style's CheckBox under the name screens have long used for it.
CheckBox {}
