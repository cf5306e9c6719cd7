import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Corvane.Shell

// A view made over several frames by an asynchronous Loader: a key typed or
// a click made while it is still being made finishes it at once and reaches
// what it made (the field that takes the keyboard when loaded; the button
// under the pointer once the view is laid out); a lone modifier, a release or
// a move leave it loading.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: heavyView
        Item {
            property alias field: field
            property int clicks: 0
            TextField {
                id: field
                objectName: "field"
                width: 200
            }
            MouseArea {
                objectName: "button"
                y: 100
                width: 200
                height: 100
                onClicked: parent.clicks += 1
            }
            // Enough items that making them takes more than one slice.
            Repeater {
                model: 400
                delegate: Text {
                    y: 220
                    text: "row " + index
                }
            }
        }
    }

    // Rows placed by a layout: until it is polished they all lie at the top,
    // the last one over the others.
    Component {
        id: laidOutRows
        Item {
            property string clicked: ""
            property int clicks: 0
            property int doubleClicks: 0
            ColumnLayout {
                width: 200
                spacing: 0
                Repeater {
                    model: ["first", "second", "third"]
                    delegate: MouseArea {
                        required property string modelData
                        objectName: modelData
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        onClicked: {
                            parent.parent.clicked = modelData
                            parent.parent.clicks += 1
                        }
                        onDoubleClicked: parent.parent.doubleClicks += 1
                    }
                }
            }
            Repeater {
                model: 400
                delegate: Text {
                    y: 220
                    text: "row " + index
                }
            }
        }
    }

    Component {
        id: loaderComponent
        Loader {
            id: loader
            anchors.fill: parent
            asynchronous: true
            onLoaded: {
                if (loader.item.field)
                    loader.item.field.forceActiveFocus()
            }
            property int inputsArrived: 0
            InputFinishesLoading {
                loading: loader.status === Loader.Loading
                onInputArrived: {
                    loader.inputsArrived += 1
                    loader.asynchronous = false
                }
            }
        }
    }

    TestCase {
        name: "InputFinishesLoading"
        when: windowShown

        function startLoading(view) {
            const loader = createTemporaryObject(loaderComponent, root)
            loader.sourceComponent = view === undefined ? heavyView : view
            compare(loader.status, Loader.Loading, "made over frames")
            return loader
        }

        function test_inputThatNeedsTheView_data() {
            return [
                {tag: "a typed letter", act: () => keyClick(Qt.Key_B), typed: "b", clicks: 0},
                {tag: "a digit", act: () => keyClick(Qt.Key_7), typed: "7", clicks: 0},
                {tag: "a click", act: () => mouseClick(root, 100, 150), typed: "", clicks: 1},
            ]
        }

        function test_inputThatNeedsTheView(data) {
            const loader = startLoading()
            data.act()
            compare(loader.status, Loader.Ready, "finished at once")
            compare(loader.item.field.text, data.typed)
            // A click reaches the view after its next frame.
            tryCompare(loader.item, "clicks", data.clicks)
        }

        function test_aClickReachesTheRowLaidOutUnderIt_data() {
            return [
                {tag: "the first row", act: () => mouseClick(root, 100, 20), row: "first", doubleClicks: 0},
                {tag: "a row further down", act: () => mouseClick(root, 100, 100), row: "third", doubleClicks: 0},
                {tag: "a double click", act: () => mouseDoubleClickSequence(root, 100, 60), row: "second",
                    doubleClicks: 1},
            ]
        }

        function test_aClickReachesTheRowLaidOutUnderIt(data) {
            const loader = startLoading(laidOutRows)
            data.act()
            compare(loader.status, Loader.Ready, "finished at once")
            tryCompare(loader.item, "clicks", 1)
            compare(loader.item.clicked, data.row)
            tryCompare(loader.item, "doubleClicks", data.doubleClicks)
        }

        function test_inputThatDoesNot_data() {
            return [
                {tag: "a lone modifier", act: () => keyPress(Qt.Key_Control)},
                {tag: "a release", act: () => keyRelease(Qt.Key_Control)},
                {tag: "a move", act: () => mouseMove(root, 50, 50)},
            ]
        }

        function test_inputThatDoesNot(data) {
            const loader = startLoading()
            data.act()
            // (The slices may finish it meanwhile on a loaded machine.)
            compare(loader.inputsArrived, 0, "still made over frames")
            tryCompare(loader, "status", Loader.Ready)
            compare(loader.inputsArrived, 0)
        }
    }
}
