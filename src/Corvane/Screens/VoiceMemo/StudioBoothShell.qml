import QtQuick
import Corvane.DesignSystem

// A recording booth's three columns on the palette's background: the takes
// rail (240 points), the stage (whatever width the rails leave, down to
// nothing) and a right rail (260 points), each rail parted from the stage
// by a full-height hairline drawn over the rail. The shell only arranges:
// put the content of each column into `takesRail`, `stage` and `rightRail`
// (each item filling its column as it likes).
Rectangle {
    id: shell

    property alias takesRail: leftColumn.data
    property alias stage: stageColumn.data
    property alias rightRail: rightColumn.data

    color: StudioPalette.background

    Item {
        id: leftColumn
        objectName: "boothShellTakesRail"
        x: 0
        width: 240
        height: shell.height
    }
    Item {
        id: stageColumn
        objectName: "boothShellStage"
        x: 240
        width: Math.max(0, shell.width - 500)
        height: shell.height
        clip: true
    }
    Item {
        id: rightColumn
        objectName: "boothShellRightRail"
        x: shell.width - 260
        width: 260
        height: shell.height
    }
    // Over the rails' content, along their inner edges.
    Rectangle {
        objectName: "boothShellLeftDivider"
        x: 239
        width: 1
        height: shell.height
        color: StudioPalette.border
    }
    Rectangle {
        objectName: "boothShellRightDivider"
        x: shell.width - 260
        width: 1
        height: shell.height
        color: StudioPalette.border
    }
}
