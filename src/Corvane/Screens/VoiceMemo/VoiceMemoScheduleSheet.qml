pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The schedule sheet: a memo planned as a calendar event. The title, the
// start and the end (as "yyyy-MM-dd HH:mm"), one banner with the last
// failure or the calendar-access situation, and Cancel with Schedule — or,
// while the calendar folder cannot be used, Open Settings in its place.
// Open while the new-memo screen holds a schedule model; the model's
// dismissal (Cancel, Escape, a saved event) drops it and the sheet closes.
StudioSheet {
    id: sheet

    property VoiceMemoScheduleViewModel vm: null
    readonly property bool submitting: sheet.vm !== null && sheet.vm.isSubmitting

    objectName: "voiceMemoScheduleSheet"
    width: Math.max(440, implicitWidth)
    height: Math.max(360, implicitHeight)
    padding: 0
    closePolicy: sheet.submitting ? Popup.NoAutoClose : Popup.CloseOnEscape
    // Escape closes the popup itself: the model is told, which drops it.
    onClosed: if (sheet.vm !== null) sheet.vm.cancel()
    onVmChanged: sheet.vm !== null ? sheet.open() : sheet.close()
    onOpened: {
        sheet.vm?.refreshPermission()
        titleField.forceActiveFocus()
    }

    // Return confirms while Schedule is shown and enabled: from a field (as
    // its accept) or from anywhere else in the sheet (as a shortcut); a key
    // press is only ever one of the two.
    function confirm() {
        if (sheet.vm !== null && !sheet.vm.showsOpenSettings && sheet.vm.canConfirm)
            sheet.vm.submit()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened
        onActivated: sheet.confirm()
    }

    header: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 10
            StudioSymbol {
                name: "calendar.badge.plus"
                size: 18
                color: StudioPalette.accent
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                StudioText {
                    objectName: "scheduleSheetTitle"
                    font: StudioFont.sans(13, Font.DemiBold)
                    color: SystemColorToken.primary
                    //% "Schedule a voice memo"
                    text: qsTrId("voiceMemo.schedule.title")
                    Accessible.role: Accessible.Heading
                }
                StudioText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    //% "Adds an event to your calendar with a link that starts the memo."
                    text: qsTrId("voiceMemo.schedule.subtitle")
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
    }

    // A start or end: its label, and the time as text, outlined in red while
    // it does not read as one.
    component TimeRow: RowLayout {
        id: timeRow

        property alias label: rowLabel.text
        property alias fieldName: timeField.objectName
        property string text
        property bool valid: true
        signal edited(string text)
        signal accepted

        Layout.fillWidth: true
        spacing: 10
        StudioText {
            id: rowLabel
            Layout.preferredWidth: 70
            font: StudioFont.sans(13)
            color: SystemColorToken.primary
        }
        TextField {
            id: timeField
            Layout.fillWidth: true
            font: StudioFont.mono(13)
            selectByMouse: true
            //% "YYYY-MM-DD HH:MM"
            placeholderText: qsTrId("voiceMemo.schedule.timeField.placeholder")
            Accessible.name: rowLabel.text
            text: timeRow.text
            onTextEdited: timeRow.edited(timeField.text)
            onAccepted: timeRow.accepted()
            background: Rectangle {
                implicitHeight: 28
                radius: 5
                color: SystemColorToken.controlBackground
                border.width: timeRow.valid ? 1 : 1.5
                border.color: timeRow.valid ? SystemColorToken.separator : SystemColorToken.red
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            StudioText {
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "Title"
                text: qsTrId("voiceMemo.schedule.titleField.label")
            }
            TextField {
                id: titleField
                objectName: "scheduleTitleField"
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                selectByMouse: true
                //% "What is the memo about?"
                placeholderText: qsTrId("voiceMemo.schedule.titleField.placeholder")
                Accessible.name: qsTrId("voiceMemo.schedule.titleField.label")
                text: sheet.vm ? sheet.vm.title : ""
                onTextEdited: if (sheet.vm) sheet.vm.title = titleField.text
                onAccepted: sheet.confirm()
            }
        }
        TimeRow {
            objectName: "scheduleStartRow"
            //% "Starts"
            label: qsTrId("voiceMemo.schedule.startTime")
            valid: sheet.vm === null || sheet.vm.startTextValid
            fieldName: "scheduleStartField"
            text: sheet.vm ? sheet.vm.startText : ""
            onEdited: value => {
                if (sheet.vm)
                    sheet.vm.startText = value
            }
            onAccepted: sheet.confirm()
        }
        TimeRow {
            objectName: "scheduleEndRow"
            //% "Ends"
            label: qsTrId("voiceMemo.schedule.endTime")
            valid: sheet.vm === null || (sheet.vm.endTextValid && (!sheet.vm.startTextValid || sheet.vm.endAfterStart))
            fieldName: "scheduleEndField"
            text: sheet.vm ? sheet.vm.endText : ""
            onEdited: value => {
                if (sheet.vm)
                    sheet.vm.endText = value
            }
            onAccepted: sheet.confirm()
        }
        StudioText {
            objectName: "scheduleEndHint"
            Layout.fillWidth: true
            visible: sheet.vm !== null && sheet.vm.startTextValid && sheet.vm.endTextValid && !sheet.vm.endAfterStart
            wrapMode: Text.Wrap
            font: StudioFont.sans(11)
            color: SystemColorToken.red
            //% "The end must be after the start."
            text: qsTrId("voiceMemo.schedule.endBeforeStart")
        }

        Rectangle {
            id: banner
            objectName: "scheduleBanner"
            readonly property color tone: sheet.vm !== null && sheet.vm.bannerIsWarning ? SystemColorToken.orange
                                                                                         : SystemColorToken.secondary
            Layout.fillWidth: true
            visible: sheet.vm !== null && sheet.vm.hasBanner
            implicitHeight: bannerRow.implicitHeight + 20
            radius: 8
            color: Qt.rgba(banner.tone.r, banner.tone.g, banner.tone.b, 0.1)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: bannerText.text

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                StudioSymbol {
                    objectName: "scheduleBannerSymbol"
                    Layout.alignment: Qt.AlignTop // qmllint disable
                    name: sheet.vm ? sheet.vm.bannerSymbol : ""
                    color: banner.tone
                    Accessible.ignored: true
                }
                StudioText {
                    id: bannerText
                    objectName: "scheduleBannerText"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop // qmllint disable
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(11)
                    color: SystemColorToken.primary
                    text: sheet.vm ? sheet.vm.bannerText : ""
                    Accessible.ignored: true
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    footer: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "scheduleCancelButton"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("voiceMemo.schedule.cancelButton")
                enabled: !sheet.submitting
                onClicked: sheet.vm?.cancel()
            }
            CorvaneButton {
                objectName: "scheduleConfirmButton"
                variant: CorvaneButton.Studio
                visible: sheet.vm !== null && !sheet.vm.showsOpenSettings
                //% "Schedule"
                text: qsTrId("voiceMemo.schedule.confirmButton")
                enabled: sheet.vm !== null && sheet.vm.canConfirm
                onClicked: sheet.vm.submit()
            }
            CorvaneButton {
                objectName: "scheduleOpenSettingsButton"
                variant: CorvaneButton.Studio
                visible: sheet.vm !== null && sheet.vm.showsOpenSettings
                //% "Open Settings"
                text: qsTrId("voiceMemo.schedule.openSettingsButton")
                onClicked: sheet.vm.openSettings()
            }
        }
    }
}
