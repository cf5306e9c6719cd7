import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Screens

// The outline rail over a recording with many markers: only the rows near
// its view are made, more as it scrolls, each where a made row would be; a
// made row keeps its place, follows its entry's changes and reports taps.
Item {
    id: root
    width: 300
    height: 320

    property string tapped: ""

    ListModel {
        id: markers
        Component.onCompleted: {
            for (let i = 0; i < 200; ++i)
                markers.append({ entryId: "m" + i, label: "Marker " + i, timecode: i + ":00", isCurrent: i === 0 })
        }
    }

    StudioFinishedOutlineRail {
        id: rail
        width: 260
        height: 320
        outline: markers
        tappableMarkers: true
        onMarkerTapped: id => root.tapped = id
    }

    TestCase {
        name: "OutlineRail"
        when: windowShown

        function flick(): Flickable {
            return findChild(rail, "outlineSection").parent.parent.parent
        }

        function rows(): var {
            let made = []
            const search = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "outlineRow")
                        made.push(child)
                    search(child)
                }
            }
            search(rail)
            return made
        }

        function rowOf(entryId: string): Item {
            const made = rows()
            for (let i = 0; i < made.length; ++i) {
                const row = made[i]
                if (row.entryId === entryId)
                    return row
            }
            return null
        }

        function shows(item: Item, text: string): bool {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.text === text || shows(child, text))
                    return true
            }
            return false
        }

        function test_rowsAreMadeAsTheyComeNear() {
            waitForRendering(rail)
            const made = rows().length
            verify(made > 0, "the rows in view are made")
            verify(made < 60, "the rows far below the view are not: " + made)
            verify(rowOf("m0") !== null)
            verify(rowOf("m199") === null)

            // Every slot holds a made row's height: the rail scrolls the
            // whole list, and the rows made below the fold sit where they go.
            const first = rowOf("m0")
            const step = rowOf("m1").mapToItem(rail, 0, 0).y - first.mapToItem(rail, 0, 0).y
            verify(step > 10)
            const view = flick()
            verify(view.contentHeight > 150 * step, "the whole list scrolls: " + view.contentHeight)

            view.contentY = view.contentHeight - view.height
            waitForRendering(rail)
            const last = rowOf("m199")
            verify(last !== null, "scrolled to the end, the last rows are made")
            const lastY = last.mapToItem(view.contentItem, 0, 0).y
            const firstY = first.mapToItem(view.contentItem, 0, 0).y
            fuzzyCompare(lastY - firstY, 199 * step, 1)
            verify(rowOf("m0") !== null, "a made row is kept")
        }

        function test_aRowInsertedAmongTheMadeOnesIsMadeInItsPlace() {
            flick().contentY = 0
            waitForRendering(rail)
            const first = rowOf("m0")
            const step = rowOf("m1").mapToItem(rail, 0, 0).y - first.mapToItem(rail, 0, 0).y
            markers.insert(1, { entryId: "inserted", label: "Inserted", timecode: "0:30", isCurrent: false })
            tryVerify(() => rowOf("inserted") !== null, 1000, "the inserted row is made")
            waitForRendering(rail)
            fuzzyCompare(rowOf("inserted").mapToItem(rail, 0, 0).y - first.mapToItem(rail, 0, 0).y, step, 1)
            fuzzyCompare(rowOf("m1").mapToItem(rail, 0, 0).y - first.mapToItem(rail, 0, 0).y, 2 * step, 1)
            markers.remove(1)
            tryVerify(() => rowOf("inserted") === null, 1000, "the removed row goes")
        }

        function test_madeRowFollowsItsEntryAndTaps() {
            flick().contentY = 0
            waitForRendering(rail)
            const row = rowOf("m0")
            verify(row !== null)
            markers.setProperty(0, "label", "Opening")
            tryVerify(() => shows(row, "Opening"), 1000, "the made row shows the new label")
            markers.setProperty(0, "isCurrent", false)
            compare(row.color, Qt.color("transparent"))
            mouseClick(row)
            compare(root.tapped, "m0")
        }
    }
}
