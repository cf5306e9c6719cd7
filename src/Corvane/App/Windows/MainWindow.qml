import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import QtQuick.Layouts
import Corvane.App.Windows
import Corvane.Shell

// The main window: progress while the application starts, the blocking
// library error with a retry, then the shell's content (onboarding or the
// split view) once the application has made it.
StudioWindow {
    id: window
    // Found by this name by the settings window's Support link.
    objectName: "mainWindow"

    required property StartupViewModel startup
    // Made once the services exist; null until then.
    property AppRootViewModel content: null

    width: 1280
    height: 840
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    //% "Corvane"
    title: qsTrId("app.mainWindow.title")

    BusyIndicator {
        objectName: "startupProgress"
        anchors.centerIn: parent
        running: window.startup.phase === StartupViewModel.Starting
        visible: running
    }

    ColumnLayout {
        objectName: "startupFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        visible: window.startup.phase === StartupViewModel.Failed

        Label {
            Layout.fillWidth: true
            font.bold: true
            wrapMode: Text.WordWrap
            //% "Your library cannot be opened"
            text: qsTrId("app.startup.storeError.title")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            //% "Nothing was changed in it. Close other copies of the app, free some disk space or restore a backup, then try again."
            text: qsTrId("app.startup.storeError.body")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            opacity: 0.7
            text: window.startup.failureMessage
        }
        Button {
            //% "Try Again"
            text: qsTrId("app.startup.storeError.retry")
            onClicked: window.startup.retry()
        }
    }

    Item {
        objectName: "contentFrame"
        anchors.fill: parent
        visible: window.startup.phase === StartupViewModel.Ready

        // At most one root, made once the content exists; the delegate gets
        // its view model from the model, not from an outer id.
        Repeater {
            model: window.content ? [window.content] : []
            delegate: AppRoot {
                required property AppRootViewModel modelData
                anchors.fill: parent
                viewModel: modelData
            }
        }
    }
}
