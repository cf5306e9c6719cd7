import QtQuick
import Corvane.DesignSystem

// The style's Switch under the name screens have long used for it.
Switch {}
