import QtQuick
import QtQuick.Layouts
import QtTest
import Corvane.DesignSystem

// The one settings pane shape: the title in the header, the intro line, each
// section's title above its card and its footer below it, all in a column at
// most 640 wide that starts at the leading margin (the trailing one right to
// left); a tall pane scrolls, and Tab brings each control it lands on into
// sight; a pane of one list fills the height instead of scrolling.
Item {
    id: root
    width: 900
    height: 320

    Component {
        id: tallPane
        StudioSettingsPane {
            anchors.fill: parent
            title: "Dictation"
            intro: "How spoken words become typed text."
            StudioSettingsSection {
                objectName: "first"
                title: "Shortcut"
                footer: "The key works in every application."
                Repeater {
                    model: 6
                    delegate: StudioSwitch {
                        required property int index
                        objectName: "switch" + index
                        Layout.fillWidth: true
                        text: "Option " + index
                    }
                }
            }
            StudioSettingsSection {
                objectName: "second"
                title: ""
                Repeater {
                    model: 6
                    delegate: StudioSwitch {
                        required property int index
                        objectName: "switch" + (index + 6)
                        Layout.fillWidth: true
                        text: "Option " + (index + 6)
                    }
                }
            }
        }
    }

    Component {
        id: listPane
        StudioSettingsPane {
            anchors.fill: parent
            title: "Rules"
            scrolls: false
            Rectangle {
                objectName: "list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "transparent"
            }
        }
    }

    Item {
        id: host
        anchors.fill: parent
    }

    TestCase {
        name: "StudioSettingsPane"
        when: windowShown

        property Item pane: null

        function make(component, mirrored) {
            host.LayoutMirroring.enabled = mirrored
            host.LayoutMirroring.childrenInherit = mirrored
            pane = createTemporaryObject(component, host)
            verify(pane !== null)
            waitForRendering(pane)
            return pane
        }

        function item(name) {
            return findChild(pane, name)
        }

        function inSight(control) {
            const scroller = item("settingsPaneScroller")
            const top = control.mapToItem(scroller, 0, 0).y
            return top >= 0 && top + control.height <= scroller.height
        }

        function test_titleIntroSectionsAndFooters() {
            make(tallPane, false)
            compare(item("screenTitle").text, "Dictation")
            compare(item("settingsPaneIntro").text, "How spoken words become typed text.")
            verify(item("settingsPaneIntro").visible)
            const first = item("first")
            const titles = []
            for (const section of [item("first"), item("second")]) {
                const title = findChild(section, "settingsSectionTitle")
                const footer = findChild(section, "settingsSectionFooter")
                titles.push(title.visible ? title.text : "")
                if (section === first) {
                    verify(footer.visible)
                    compare(footer.text, "The key works in every application.")
                    verify(footer.mapToItem(section, 0, 0).y > findChild(section, "switch5").mapToItem(section, 0, 0).y,
                           "the footer is below the rows")
                } else {
                    verify(!footer.visible, "no footer, no space for one")
                }
            }
            compare(titles, ["SHORTCUT", ""])
        }

        function test_theColumnKeepsItsWidthAndLeadingMargin_data() {
            return [
                { tag: "left to right", mirrored: false },
                { tag: "right to left", mirrored: true },
            ]
        }

        function test_theColumnKeepsItsWidthAndLeadingMargin(data) {
            make(tallPane, data.mirrored)
            const column = item("settingsPaneColumn")
            const scroller = item("settingsPaneScroller")
            compare(column.width, 640)
            if (data.mirrored)
                compare(scroller.width - (column.x + column.width), 20)
            else
                compare(column.x, 20)
            const title = item("screenTitle")
            const titleAt = title.mapToItem(root, 0, 0).x
            if (data.mirrored)
                compare(Math.round(titleAt + title.width), root.width - 20, "the title ends at the trailing margin")
            else
                compare(Math.round(titleAt), 20, "the title starts where the sections do")
        }

        function test_tabBringsEachControlIntoSight() {
            make(tallPane, false)
            const scroller = item("settingsPaneScroller")
            verify(scroller.contentHeight > scroller.height, "the pane is taller than its window")
            item("switch0").forceActiveFocus(Qt.TabFocusReason)
            for (let index = 1; index < 12; ++index) {
                keyClick(Qt.Key_Tab)
                const control = item("switch" + index)
                tryVerify(() => control.activeFocus, 2000, "Tab reaches option " + index + " next")
                verify(inSight(control), "option " + index + " is in sight")
            }
            keyClick(Qt.Key_Backtab)
            tryVerify(() => item("switch10").activeFocus)
            for (let index = 10; index > 0; --index)
                keyClick(Qt.Key_Backtab)
            tryVerify(() => item("switch0").activeFocus)
            verify(inSight(item("switch0")), "back at the top")
        }

        function test_aListPaneFillsTheHeightAndDoesNotScroll() {
            make(listPane, false)
            const scroller = item("settingsPaneScroller")
            const list = item("list")
            compare(scroller.contentHeight, scroller.availableHeight)
            verify(list.height > scroller.height - 40, "the list takes the height left")
            verify(!item("settingsPaneIntro").visible)
        }
    }
}
