import QtQuick
import QtQuick.Controls
import QtTest
import Corvane.Shell

// A view made over several frames by an asynchronous Loader: a key typed or
// a click made while it is still being made finishes it at once and reaches
// what it made (the field that takes the keyboard when loaded, the button
// under the pointer); a lone modifier, a release or a move leave it loading.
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

    Component {
        id: loaderComponent
        Loader {
            id: loader
            anchors.fill: parent
            asynchronous: true
            onLoaded: (loader.item as Item).field.forceActiveFocus()
            InputFinishesLoading {
                loading: loader.status === Loader.Loading
                onInputArrived: loader.asynchronous = false
            }
        }
    }

    TestCase {
        name: "InputFinishesLoading"
        when: windowShown

        function startLoading() {
            const loader = createTemporaryObject(loaderComponent, root)
            loader.sourceComponent = heavyView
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
            compare(loader.item.clicks, data.clicks)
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
            compare(loader.status, Loader.Loading, "still made over frames")
            tryCompare(loader, "status", Loader.Ready)
        }
    }
}
