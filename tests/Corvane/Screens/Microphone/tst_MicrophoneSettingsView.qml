import QtQuick
import QtTest
import Corvane.Testing

// The microphone pane over the demo (no audio server, nothing granted yet):
// two settings cards, each with its caption, rows and footer; the request
// button turns the permission row to granted without reopening the pane, and
// the picker offers the system default input alone.
Item {
    id: root
    width: 640
    height: 420

    TestCase {
        name: "MicrophoneSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.microphone", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        // Whether `inner` lies inside `outer` in the item tree.
        function within(inner, outer) {
            for (let parent = inner; parent !== null; parent = parent.parent) {
                if (parent === outer)
                    return true
            }
            return false
        }

        function test_eachGroupIsACardWithItsCaptionRowsAndFooter_data() {
            return [
                { tag: "permission", group: "permissionGroup", caption: "Permission",
                  rows: ["permissionRow", "permissionAction"], footer: "permissionFooter",
                  footerText: "Recordings, dictation and live captions need access to the microphone." },
                { tag: "device", group: "deviceGroup", caption: "Microphone",
                  rows: ["inputDevicePicker", "inputLevelRow"], footer: "deviceFooter",
                  footerText: "Recordings use this microphone. When it is not connected, the system default input is used." }
            ]
        }

        function test_eachGroupIsACardWithItsCaptionRowsAndFooter(data) {
            const group = item(data.group)
            verify(group !== null)
            compare(group.title, data.caption)
            for (const name of data.rows)
                verify(within(item(name), group), name + " is in the " + data.tag + " card")
            const footer = item(data.footer)
            verify(within(footer, group))
            compare(footer.text, data.footerText)
            verify(footer.visible)
            // The footer closes the card: nothing visible is drawn under it.
            const bottom = footer.mapToItem(group, 0, footer.height).y
            for (const name of data.rows) {
                const row = item(name)
                if (row.visible)
                    verify(row.mapToItem(group, 0, row.height).y <= bottom - footer.height, name + " is above the footer")
            }
        }

        function test_thePermissionGroupComesFirst() {
            const permission = item("permissionGroup")
            const device = item("deviceGroup")
            verify(permission.mapToItem(view, 0, 0).y + permission.height <= device.mapToItem(view, 0, 0).y)
        }

        function test_requestingAccessShowsTheGrantedRow() {
            tryCompare(ScreenFixture.viewModel, "busy", false)
            const label = item("permissionLabel")
            const action = item("permissionAction")
            compare(label.text, "Microphone access has not been requested yet.")
            verify(action.visible)
            compare(action.text, "Request Access")
            mouseClick(action)
            tryCompare(label, "text", "Corvane can use the microphone.")
            compare(action.visible, false)
            compare(item("permissionIcon").name, "checkmark.circle.fill")
        }

        function test_withoutAnAudioServerThePickerOffersTheSystemDefault() {
            const picker = item("inputDevicePicker")
            compare(picker.count, 1)
            compare(picker.currentIndex, 0)
            compare(picker.displayText, "System default")
            compare(item("inputLevel").visible, false)
        }
    }
}
