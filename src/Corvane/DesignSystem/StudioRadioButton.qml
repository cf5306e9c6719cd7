import QtQuick
import Corvane.DesignSystem

// The style's RadioButton under the name screens have long used for it.
RadioButton {}
