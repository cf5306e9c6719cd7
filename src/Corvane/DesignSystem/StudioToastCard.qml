import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The floating card of every window toast: 20 points from the top and
// trailing edges, radius 12, padded 12 × 8, in the control background with a
// hairline border and the toast shadow, at most `maximumWidth` wide. It
// slides in from the top and fades; with reduce motion it only fades in
// place. A passive toast takes no clicks (the content below gets them); one
// with `takesClicks` keeps every click on its card.
//
//   StudioToastCard {
//       presented: viewModel.isPresented
//       contentItem: RowLayout { ... }
//   }
Item {
    id: toast

    property bool presented: false
    // Presented once made: a card made while its toast is presented first
    // takes the hidden state, then slides in like any other.
    readonly property bool cardShown: toast.presented && making.done
    QtObject {
        id: making
        property bool done: false
    }
    Component.onCompleted: making.done = true
    property bool takesClicks: false
    property real maximumWidth: 360
    property alias contentItem: card.contentItem
    property alias cardName: card.objectName
    // The card itself, for the content's size (card.width) and for tests.
    readonly property alias card: card

    implicitWidth: card.width + StudioMetrics.toastMargin
    implicitHeight: card.height + StudioMetrics.toastMargin
    visible: card.opacity > 0
    enabled: toast.takesClicks

    StudioShadowed {
        target: card
        cornerRadius: StudioMetrics.radiusCard
        passes: StudioShadow.toast
        opacity: card.opacity
        // The window's toasts wait hidden nearly all the time.
        painted: card.opacity > 0
    }

    T.Control {
        id: card
        objectName: "toastCard"
        x: 0
        y: StudioMetrics.toastMargin
        width: Math.min(implicitWidth, toast.maximumWidth)
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        leftPadding: StudioMetrics.toastPaddingH
        rightPadding: StudioMetrics.toastPaddingH
        topPadding: StudioMetrics.toastPaddingV
        bottomPadding: StudioMetrics.toastPaddingV
        opacity: toast.cardShown ? 1 : 0

        background: Rectangle {
            radius: StudioMetrics.radiusCard
            color: SystemColorToken.controlBackground
            border.color: SystemColorToken.separator

            // Keeps clicks between a card's controls from falling through it.
            MouseArea {
                anchors.fill: parent
                enabled: toast.takesClicks
            }
        }

        Behavior on opacity {
            StudioSpring {}
        }
    }

    // Hidden, the card waits above the top edge; it slides only when it is
    // presented or dismissed. A change of its height while hidden moves it
    // at once: a slide there would never be seen, and while any animation
    // runs the window keeps drawing frames.
    // The first state it takes, as it is made, is taken at once.
    states: [
        State {
            name: "hidden"
            when: !toast.cardShown && !StudioMotion.reduced
            PropertyChanges {
                card.y: -card.height
            }
        },
        State {
            name: "shown"
            when: toast.cardShown || StudioMotion.reduced
        }
    ]
    transitions: Transition {
        from: "hidden,shown"
        to: "hidden,shown"
        enabled: !StudioMotion.reduced
        StudioSpring {
            property: "y"
        }
    }
}
