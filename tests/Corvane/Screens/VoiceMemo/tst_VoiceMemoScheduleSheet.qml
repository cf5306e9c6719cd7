import QtQuick
import QtTest
import Corvane.Testing

// The schedule sheet from the new-memo screen's Schedule action: it opens
// with the memo's title and the default times under the access banner;
// Schedule is disabled while a time does not read as one or the end is not
// after the start (Return does nothing then); a failed save shows its banner
// and keeps the sheet open; Cancel and Escape close it. The demo container
// has no calendar folder, so every save fails with "no calendar".
Item {
    id: root
    width: 1200
    height: 760

    TestCase {
        name: "VoiceMemoScheduleSheet"
        when: windowShown

        property Item view: null

        SignalSpy {
            id: changes
            signalName: "changed"
        }

        function init() {
            view = ScreenFixture.open("voiceMemo", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // Replaces a field's text as a person would: select all, type.
        function retype(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            type(text)
        }

        function openSheet(title) {
            const field = findChild(view, "newMemoTitleField")
            field.forceActiveFocus()
            type(title)
            mouseClick(findChild(view, "newMemoSchedule"))
            const sheet = findChild(view, "voiceMemoScheduleSheet")
            verify(sheet !== null)
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_opensWithTheTitleAndClosesOnCancel() {
            const sheet = openSheet("plan")
            const vm = ScreenFixture.viewModel.scheduleViewModel
            verify(vm !== null)
            compare(findChild(sheet, "scheduleTitleField").text, "plan")
            verify(/^\d{4}-\d\d-\d\d \d\d:\d\d$/.test(findChild(sheet, "scheduleStartField").text))
            verify(/^\d{4}-\d\d-\d\d \d\d:\d\d$/.test(findChild(sheet, "scheduleEndField").text))
            // The calendar's access state is shared by every case here (one
            // request grants it), so the banner follows the model's word.
            compare(findChild(sheet, "scheduleBanner").visible, vm.hasBanner)
            compare(findChild(sheet, "scheduleBannerSymbol").name, vm.bannerSymbol)
            verify(findChild(sheet, "scheduleConfirmButton").enabled)
            compare(findChild(sheet, "scheduleOpenSettingsButton").visible, false)

            retype(findChild(sheet, "scheduleTitleField"), "Budget")
            compare(vm.title, "Budget")

            mouseClick(findChild(sheet, "scheduleCancelButton"))
            tryCompare(sheet, "opened", false)
            compare(ScreenFixture.viewModel.scheduleViewModel, null)

            // Escape closes a second opening as Cancel does.
            mouseClick(findChild(view, "newMemoSchedule"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
            compare(ScreenFixture.viewModel.scheduleViewModel, null)
        }

        function test_invalidTimesDisableSchedule() {
            const sheet = openSheet("plan")
            const vm = ScreenFixture.viewModel.scheduleViewModel
            const confirm = findChild(sheet, "scheduleConfirmButton")
            const start = findChild(sheet, "scheduleStartField")
            const end = findChild(sheet, "scheduleEndField")
            const hint = findChild(sheet, "scheduleEndHint")

            retype(end, "soon")
            compare(vm.endTextValid, false)
            compare(confirm.enabled, false)
            compare(hint.visible, false)

            // The end at the start.
            retype(end, start.text)
            compare(vm.endTextValid, true)
            compare(confirm.enabled, false)
            compare(hint.visible, true)
            keyClick(Qt.Key_Return)
            compare(vm.isSubmitting, false)
            compare(vm.scheduleError, "")

            // Moving the start gives the empty span an hour.
            retype(start, "2031-05-04 09:30")
            compare(end.text, "2031-05-04 10:30")
            compare(hint.visible, false)
            verify(confirm.enabled)

            retype(start, "2031-05-0")
            compare(vm.startTextValid, false)
            compare(confirm.enabled, false)
            compare(end.text, "2031-05-04 10:30")
        }

        function test_aFailedSaveShowsItsBannerAndStays() {
            const sheet = openSheet("plan")
            const vm = ScreenFixture.viewModel.scheduleViewModel
            mouseClick(findChild(sheet, "scheduleConfirmButton"))
            tryCompare(vm, "scheduleError", "noDefaultCalendar")
            compare(vm.isSubmitting, false)
            compare(sheet.opened, true)
            compare(ScreenFixture.viewModel.scheduleViewModel, vm)
            compare(findChild(sheet, "scheduleBannerSymbol").name, "exclamationmark.circle")
            compare(findChild(sheet, "scheduleBannerText").text, vm.bannerText)
            verify(vm.bannerText.indexOf("calendar") >= 0)
            compare(findChild(sheet, "scheduleTitleField").text, "plan")

            // Return tries again (the model is busy once more), with the
            // same outcome.
            changes.target = vm
            changes.clear()
            findChild(sheet, "scheduleTitleField").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => changes.count >= 2 && !vm.isSubmitting)
            compare(vm.scheduleError, "noDefaultCalendar")
            compare(sheet.opened, true)
        }
    }
}
