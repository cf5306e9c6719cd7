import QtQuick
import Corvane.DesignSystem

// The style's ComboBox (the drop-down picker) under the name screens have
// long used for it.
ComboBox {}
