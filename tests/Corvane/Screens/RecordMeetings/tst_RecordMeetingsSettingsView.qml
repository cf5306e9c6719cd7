import QtQuick
import QtTest
import Corvane.Testing

// The meeting-recording pane over the demo (nothing asked yet): the request
// button turns the permission row to granted without reopening the pane, and
// a delay clicked in the picker becomes the one selected, and the meeting
// apps link opens the per-application rules, locked until screen recording
// is allowed, with Back returning to the pane; the calendars link lists the
// demo calendars and a switch turns one on.
Item {
    id: root
    width: 640
    height: 720

    TestCase {
        name: "RecordMeetingsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.recordMeetings", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_requestingAccessShowsTheGrantedRow() {
            tryCompare(ScreenFixture.viewModel, "busy", false)
            const action = item("permissionAction")
            compare(item("permissionLabel").text, "Screen recording has not been requested yet.")
            compare(action.text, "Request Access")
            verify(item("permissionRow").visible)
            compare(item("grantedRow").visible, false)
            mouseClick(action)
            tryCompare(item("grantedRow"), "visible", true)
            compare(item("permissionRow").visible, false)
            compare(item("grantedLabel").text, "Screen recording is allowed.")
        }

        function test_clickingADelaySelectsIt() {
            verify(item("autoStop30").checked)
            mouseClick(item("autoStop5"))
            compare(ScreenFixture.viewModel.autoStopDelay, 5)
            verify(item("autoStop5").checked)
            compare(item("autoStop30").checked, false)
            // Put back for the other tests of this library.
            mouseClick(item("autoStop30"))
            compare(ScreenFixture.viewModel.autoStopDelay, 30)
        }

        function test_theAppsLinkOpensTheRulesAndBackReturns() {
            const link = item("appsLink")
            verify(link.visible)
            mouseClick(link)
            const apps = item("appsPane")
            tryCompare(apps, "visible", true)
            const rows = findChild(apps, "appRows")
            tryCompare(rows, "count", 6)
            const meet = findChild(apps, "appRow-com.google.Meet.web")
            verify(meet !== null)
            compare(findChild(meet, "appName").text, "Google Meet")
            compare(findChild(meet, "appSubtitle").text, "In a web browser")
            // While screen recording is not allowed the switches are locked
            // (the Qt Quick tests share one permissions service: another
            // test may have granted it already).
            if (findChild(apps, "screenRecordingCallout").visible) {
                compare(findChild(meet, "ruleSwitch").enabled, false)
                // The callout opens the gate sheet: asked there, then Done.
                mouseClick(findChild(apps, "grantScreenRecording"))
                const gate = findChild(apps, "permissionGateSheet")
                tryCompare(gate, "opened", true)
                mouseClick(findChild(gate, "gateOpenSettings"))
                const done = findChild(gate, "gateDone")
                tryCompare(done, "visible", true)
                mouseClick(done)
                tryCompare(gate, "visible", false)
            }
            tryCompare(findChild(meet, "ruleSwitch"), "enabled", true)
            compare(findChild(meet, "alwaysRecordSwitch").enabled, false)
            // The rows are laid out at the next frame: a click computed from
            // the geometry before it lands where the switch no longer is.
            waitForRendering(root)
            mouseClick(findChild(meet, "ruleSwitch"))
            tryCompare(findChild(meet, "alwaysRecordSwitch"), "enabled", true)
            verify(findChild(meet, "ruleSwitch").checked)
            mouseClick(findChild(apps, "appsBack"))
            tryCompare(apps, "visible", false)
            verify(item("appsLink").visible)
        }

        function test_theCalendarsLinkListsTheCalendarsAndASwitchStoresTheRule() {
            const link = item("calendarsLink")
            verify(link.visible)
            mouseClick(link)
            const calendars = item("calendarsPane")
            tryCompare(calendars, "visible", true)
            // Reading the calendar folder is the access the demo may not have yet.
            if (findChild(calendars, "calendarAccessCallout").visible)
                mouseClick(findChild(calendars, "checkCalendarAccess"))
            // The demo's calendars are its own: no folder to choose.
            compare(findChild(calendars, "calendarFolderGroup").visible, false)
            const rows = findChild(calendars, "calendarRows")
            tryCompare(rows, "count", 3)
            const work = findChild(calendars, "calendarRow-cal-team")
            verify(work !== null)
            compare(findChild(work, "calendarTitle").text, "Team")
            const always = findChild(work, "calendarAlwaysRecordSwitch")
            const rule = findChild(work, "calendarRuleSwitch")
            compare(always.enabled, false)
            tryCompare(rule, "enabled", true)
            waitForRendering(calendars)
            mouseClick(rule)
            tryCompare(rule, "checked", true)
            tryCompare(always, "enabled", true)
            verify(findChild(work, "calendarRuleSwitch").checked)
            mouseClick(findChild(calendars, "calendarsBack"))
            tryCompare(calendars, "visible", false)
            verify(item("calendarsLink").visible)
        }
    }
}
