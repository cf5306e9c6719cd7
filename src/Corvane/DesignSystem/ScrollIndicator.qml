import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// Where a view stands in its content: a 2-point line in the faint text
// colour, shown while the view moves.
T.ScrollIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2

    contentItem: Rectangle {
        implicitWidth: 2
        implicitHeight: 2
        radius: 1
        color: StudioPalette.textFaint
        visible: control.size < 1.0
        opacity: 0

        states: State {
            name: "active"
            when: control.active
            PropertyChanges { control.contentItem.opacity: 1 }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: StudioMotion.duration(450) }
                NumberAnimation { target: control.contentItem; property: "opacity"; to: 0; duration: StudioMotion.duration(200) }
            }
        }
    }
}
