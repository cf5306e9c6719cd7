pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem

// Where the wizard is: one 6-point dot per step, the current one in the
// accent colour and every other one faint. Read as one element, "Step x of n".
Item {
    id: dots

    property int count: 4
    // Zero-based.
    property int current: 0

    //% "Step %1 of %2"
    readonly property string spoken: qsTrId("dictation.setup.wizard.accessibilityLabel").arg(dots.current + 1).arg(dots.count)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: dots.spoken

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Repeater {
            model: dots.count

            Rectangle {
                id: dot

                required property int index

                objectName: "stepDot"
                width: 6
                height: 6
                radius: 3
                color: dot.index === dots.current ? SystemColorToken.accent
                     : Qt.rgba(SystemColorToken.secondary.r, SystemColorToken.secondary.g, SystemColorToken.secondary.b,
                               SystemColorToken.secondary.a * 0.3)
                Accessible.ignored: true
            }
        }
    }
}
