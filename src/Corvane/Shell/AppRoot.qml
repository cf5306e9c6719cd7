pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Shell

// The main window's content: onboarding until it is completed, then the
// split view of the sidebar and the detail column, the window's toasts in
// the top-trailing corner, below the screens' header bar (only the
// automatic-export suggestion takes a click; the others let clicks through),
// and the destinations' keyboard shortcuts from the screen table.
Item {
    id: root

    required property AppRootViewModel viewModel

    // Under both contents: the sidebar's translucent panel lies on it.
    StudioAppWindowBackground {
        anchors.fill: parent
    }

    // The onboarding screen of the route table; the placeholder where there
    // is none (a shell without screens).
    Loader {
        id: onboardingScreen
        objectName: "onboardingScreen"
        anchors.fill: parent
        active: root.viewModel.onboardingComponentUrl.length > 0
        visible: !root.viewModel.showsMainInterface
        onActiveChanged: onboardingScreen.load()
        Component.onCompleted: onboardingScreen.load()
        function load() {
            if (onboardingScreen.active)
                onboardingScreen.setSource(root.viewModel.onboardingComponentUrl, {
                    "viewModel": root.viewModel.onboarding
                })
        }
    }
    OnboardingPlaceholder {
        objectName: "onboarding"
        anchors.fill: parent
        visible: !root.viewModel.showsMainInterface && !onboardingScreen.active
        viewModel: root.viewModel
    }

    // The split view is made the first time it shows and kept from then on:
    // during a first start's onboarding its sidebar and screens would only
    // take memory. It is compiled away from the GUI thread and made a slice
    // at a time, the window staying responsive meanwhile. While it is made
    // it lies in no window (under `offstage`): its items then ask the window
    // for no frames, which would only draw the same empty window again, and
    // it enters its place here whole, in one frame.
    Item {
        id: mainInterfaceSlot
        anchors.fill: parent
    }
    property Item offstage: Item {}

    Loader {
        id: mainInterface
        property bool wasShown: false
        property Component compiled: null
        readonly property url componentUrl: Qt.resolvedUrl("MainInterface.qml")
        parent: root.offstage
        // Made at the size it shows at, so its lists make the rows in sight.
        width: root.width
        height: root.height
        active: root.viewModel.showsMainInterface || mainInterface.wasShown
        // Shown once made whole, never half made.
        visible: root.viewModel.showsMainInterface && mainInterface.status === Loader.Ready
        asynchronous: true
        onActiveChanged: mainInterface.compile()
        Component.onCompleted: mainInterface.compile()
        Component.onDestruction: {
            if (mainInterface.compiled)
                mainInterface.compiled.statusChanged.disconnect(mainInterface.load)
        }
        onLoaded: mainInterface.wasShown = true
        onStatusChanged: {
            if (mainInterface.status !== Loader.Ready || mainInterface.parent === mainInterfaceSlot)
                return
            // A screen that took the keyboard while it was being made keeps it.
            const focused = mainInterface.focus
            mainInterface.parent = mainInterfaceSlot
            if (focused)
                mainInterface.forceActiveFocus()
            root.viewModel.markMainInterfaceMade()
        }
        function compile() {
            if (!mainInterface.active || mainInterface.compiled)
                return
            mainInterface.compiled = Qt.createComponent(mainInterface.componentUrl, Component.Asynchronous)
            if (mainInterface.compiled.status === Component.Loading)
                mainInterface.compiled.statusChanged.connect(mainInterface.load)
            else
                mainInterface.load()
        }
        function load() {
            if (mainInterface.active && mainInterface.status === Loader.Null)
                mainInterface.setSource(mainInterface.componentUrl, {
                    "viewModel": root.viewModel
                })
        }
    }

    // Input while it is being made makes the rest at once (it watches the
    // window, where the half-made interface is not).
    InputFinishesLoading {
        loading: mainInterface.active && mainInterface.status !== Loader.Ready
                 && mainInterface.status !== Loader.Error
        onInputArrived: {
            mainInterface.asynchronous = false
            mainInterface.load()
        }
    }

    // Over the main interface they keep below the screens' header bar.
    WindowToasts {
        anchors.fill: parent
        topInset: root.viewModel.showsMainInterface ? StudioMetrics.screenHeaderHeight : 0
        atBottom: root.viewModel.showsMainInterface && root.viewModel.toastsAtBottom
        route: root.viewModel.routeChangeToast
        dictation: root.viewModel.dictationErrorToast
        memory: root.viewModel.memoryPressureToast
        nudge: root.viewModel.autoExportNudge
        drop: root.viewModel.dropResultToast
    }

    // A link that wants to transcribe or export asks here first.
    LinkConsentSheet {
        consent: root.viewModel.linkConsent
    }

    Shortcut {
        objectName: "settingsShortcut"
        sequence: "Ctrl+,"
        enabled: root.viewModel.showsMainInterface && root.viewModel.canOpenSettings
        onActivated: root.viewModel.openSettings()
    }
    Shortcut {
        objectName: "liveCaptionsShortcut"
        sequence: "Ctrl+Shift+L"
        enabled: root.viewModel.showsMainInterface && root.viewModel.canOpenLiveCaptions
        onActivated: root.viewModel.openLiveCaptions()
    }
    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        // Asked first while a page records.
        onActivated: root.viewModel.requestQuit()
    }

    // Leaving the page that records, or quitting, ends the capture: asked
    // first. Escape and Keep Recording change nothing.
    StudioAlert {
        id: leaveAlert
        objectName: "leaveRecordingAlert"
        titleObjectName: "leaveRecordingTitle"
        readonly property bool asks: root.viewModel.asksToLeave
        onAsksChanged: {
            if (leaveAlert.asks)
                leaveAlert.open()
            else
                leaveAlert.close()
        }
        //% "Stop recording?"
        title: qsTrId("shell.leaveRecording.title")
        message: root.viewModel.leaveQuits
                 //% "Quitting stops the recording. What was recorded so far is kept in the Queue, where you can transcribe it."
                 ? qsTrId("shell.leaveRecording.quitMessage")
                 //% "Leaving the recording stops it. What was recorded so far is kept in the Queue, where you can transcribe it."
                 : qsTrId("shell.leaveRecording.message")
        onRejected: root.viewModel.keepRecording()
        onAccepted: root.viewModel.confirmLeave()
        // The safe answer has the keyboard; Tab reaches the other.
        onOpened: keepRecording.forceActiveFocus()

        CorvaneButton {
            id: keepRecording
            objectName: "leaveRecordingKeep"
            variant: CorvaneButton.Secondary
            //% "Keep Recording"
            text: qsTrId("shell.leaveRecording.keep")
            onClicked: leaveAlert.reject()
        }
        CorvaneButton {
            objectName: "leaveRecordingStop"
            variant: CorvaneButton.Destructive
            text: root.viewModel.leaveQuits
                  //% "Stop and Quit"
                  ? qsTrId("shell.leaveRecording.stopAndQuit")
                  //% "Stop and Leave"
                  : qsTrId("shell.leaveRecording.stopAndLeave")
            onClicked: leaveAlert.accept()
        }
    }

    // The destinations' shortcuts from the screen table (the Go shortcuts).
    Repeater {
        model: root.viewModel.sidebar.shortcuts
        delegate: Item {
            id: shortcutItem
            required property string route
            required property string sequence
            Shortcut {
                objectName: "goShortcut_" + shortcutItem.route
                sequence: shortcutItem.sequence
                enabled: root.viewModel.showsMainInterface
                onActivated: root.viewModel.sidebar.select(shortcutItem.route)
            }
        }
    }
}
