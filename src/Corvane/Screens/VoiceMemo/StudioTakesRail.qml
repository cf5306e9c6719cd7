pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.ViewModel

// The booth's left rail: a caption with the number of takes, then one row
// per take (name, start time, snippet), the live one marked by an accent
// dot whose halo pulses. A row that turns live later starts pulsing then.
ColumnLayout {
    id: rail

    required property RowListModel takes

    spacing: 12

    StudioText {
        objectName: "takesRailHeader"
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 16
        font: StudioFont.mono(10, Font.DemiBold)
        tracking: 0.8
        color: StudioPalette.textFaint
        //% "Takes · %1"
        text: qsTrId("studio.booth.takesRail.header").arg(rail.takes.count).toUpperCase()
    }

    ListView {
        objectName: "takesList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 2
        model: rail.takes

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: StudioAppearance.reduceMotion ? 0 : 180 }
        }

        delegate: Rectangle {
            id: row

            required property string takeId
            required property string displayName
            required property string startTimecode
            required property string snippet
            required property bool hasSnippet
            required property bool isLive

            objectName: "takeRow_" + row.displayName
            width: ListView.view.width
            implicitHeight: column.implicitHeight + 16
            color: row.isLive ? StudioPalette.surfaceHi : "transparent"

            Item {
                id: dot
                x: 16
                y: 14
                width: 8
                height: 8

                Rectangle {
                    id: halo
                    objectName: "takeHalo"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    radius: 8
                    visible: row.isLive
                    color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.25)

                    // 0.7 to 1.2 and back in 1.4 s, stepped on the shared
                    // tick: the booth's meters draw the same frames, and no
                    // animation asks for every frame the display can show.
                    StudioFrameTick {
                        interval: StudioMotion.liveStepInterval
                        running: row.isLive && halo.visible && !StudioAppearance.reduceMotion
                        onRunningChanged: if (!running) halo.scale = 1
                        onTriggered: {
                            const t = Date.now() % 1400
                            halo.scale = t < 700 ? 0.7 + 0.5 * t / 700 : 1.2 - 0.5 * (t - 700) / 700
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: row.isLive ? StudioPalette.accent : StudioPalette.textGhost
                }
            }

            ColumnLayout {
                id: column
                anchors.left: dot.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.top: parent.top
                anchors.topMargin: 8
                spacing: 2

                RowLayout {
                    Layout.fillWidth: true
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(13, row.isLive ? Font.DemiBold : Font.Normal)
                        color: StudioPalette.text
                        elide: Text.ElideRight
                        text: row.displayName
                    }
                    StudioText {
                        font: StudioFont.mono(11)
                        color: StudioPalette.textFaint
                        text: row.startTimecode
                    }
                }
                StudioText {
                    Layout.fillWidth: true
                    visible: row.hasSnippet
                    font: StudioFont.sans(12)
                    color: StudioPalette.textDim
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    text: row.snippet
                }
            }
        }
    }
}
