import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.DesignSystem.Testing
import Corvane.Screens

Item {
    id: root
    width: 800
    height: 600

    CorvaneButton { id: button; x: 10; y: 10; text: "Save" }
    SignalSpy { id: buttonClicks; target: button; signalName: "clicked" }

    StudioTranscriptCard { id: card; x: 10; y: 80; width: 240; title: "Card"; snippet: "text" }
    SignalSpy { id: cardClicks; target: card; signalName: "clicked" }

    StudioSectionHeading { id: heading; x: 300; y: 10; width: 300; title: "Recent"; actionLabel: "See all" }
    SignalSpy { id: headingActions; target: heading; signalName: "actionTriggered" }

    CorvaneBadge { id: soon; x: 300; y: 60; style: CorvaneBadge.ComingSoon }
    CorvaneBadge { id: beta; x: 400; y: 60 }

    StudioSidebarNavItem { id: navItem; x: 10; y: 200; width: 220; systemImage: "tray.full"; title: "Queue" }

    InputDevicePicker { id: picker; x: 300; y: 120; width: 300; viewModel: Fixture.picker }

    Column {
        x: 10
        y: 300
        StudioCheckBox { id: checkBox; text: "French" }
        StudioCheckBox { id: lockedBox; text: "German"; checked: true; enabled: false }
        StudioRadioButton { id: srt; text: "SubRip"; checked: true }
        StudioRadioButton { id: vtt; text: "WebVTT" }
    }

    StudioPermissionRow {
        id: permissionRow
        x: 300
        y: 200
        width: 480
        systemImage: "mic"
        title: "Microphone"
        bodyText: "Start the audio server."
        state: StudioPermissionRow.Missing
    }

    TestCase {
        name: "Components"
        when: windowShown

        function init() {
            buttonClicks.clear()
            cardClicks.clear()
            button.enabled = true
            StudioAppearance.schemeOverride = StudioAppearance.System
        }

        function test_buttonClicksAndDisabledLook() {
            mouseClick(button)
            compare(buttonClicks.count, 1)
            compare(button.opacity, 1)
            button.enabled = false
            tryCompare(button, "opacity", 0.5)
            mouseClick(button)
            compare(buttonClicks.count, 1)
        }

        function test_buttonPressedLookWithReducedMotion() {
            verify(StudioAppearance.reduceMotion)
            mousePress(button)
            tryCompare(button, "opacity", 0.85, 100)
            mouseRelease(button)
            tryCompare(button, "opacity", 1, 100)
        }

        // Something to install or start: the warning badge and what to do,
        // no grant pill; once there, the check badge, and an empty
        // explanation takes no line.
        function test_permissionRowMissingThenDone() {
            const missingBadge = findChild(permissionRow, "missingBadge")
            const doneBadge = findChild(permissionRow, "doneBadge")
            const body = findChild(permissionRow, "permissionBody")
            verify(missingBadge.visible)
            verify(!doneBadge.visible)
            verify(!findChild(permissionRow, "grantPill").visible)
            verify(body.visible)
            const missingName = permissionRow.Accessible.name
            verify(missingName.indexOf("Start the audio server.") >= 0, missingName)

            permissionRow.state = StudioPermissionRow.Done
            permissionRow.bodyText = ""
            verify(!missingBadge.visible)
            verify(doneBadge.visible)
            verify(!body.visible)
            verify(permissionRow.Accessible.name !== missingName)
        }

        function test_buttonHeightIsMinimumPlusPadding() {
            compare(button.height, 38)
            compare(button.leftPadding, 12)
            compare(button.topPadding, 8)
        }

        function test_cardReactsOnlyWhenClickable() {
            mouseClick(card)
            compare(cardClicks.count, 0)
            compare(card.Accessible.description, "")
            card.clickable = true
            mouseClick(card)
            compare(cardClicks.count, 1)
            verify(card.Accessible.description.length > 0)
            card.clickable = false
        }

        function test_cardPressScalesAtOnceWithReducedMotion() {
            card.clickable = true
            mousePress(card)
            tryCompare(card, "scale", 0.985, 100)
            compare(card.opacity, 0.9)
            mouseRelease(card)
            tryCompare(card, "scale", 1, 100)
            card.clickable = false
        }

        function test_headingAction() {
            mouseClick(heading, heading.width - 10, heading.height / 2)
            compare(headingActions.count, 1)
        }

        function test_navItemShowsTheBadgeElseTheCountElseNothing() {
            const cases = [
                { soon: false, hasCount: false, badge: false, count: false },
                { soon: false, hasCount: true, badge: false, count: true },
                { soon: true, hasCount: true, badge: true, count: false },
                { soon: true, hasCount: false, badge: true, count: false },
            ]
            for (const c of cases) {
                navItem.isComingSoon = c.soon
                navItem.hasCount = c.hasCount
                navItem.count = 12
                const badge = findChild(navItem, "navItemComingSoon")
                const count = findChild(navItem, "navItemCount")
                compare(badge !== null && badge.visible, c.badge, JSON.stringify(c) + " badge")
                compare(count !== null && count.visible, c.count, JSON.stringify(c) + " count")
                if (c.count) {
                    navItem.count = 7
                    compare(count.count, 7, "the count follows")
                }
            }
        }

        function test_comingSoonBadgeIsTheSameInBothSchemes() {
            StudioAppearance.schemeOverride = StudioAppearance.Light
            const lightFill = soon.color.toString()
            const lightBorder = soon.border.color.toString()
            StudioAppearance.schemeOverride = StudioAppearance.Dark
            compare(soon.color.toString(), lightFill)
            compare(soon.border.color.toString(), lightBorder)
            compare(lightFill, "#100c08")
            compare(soon.height, soon.children[0].implicitHeight + 8)
            compare(beta.border.width, 0)
        }

        function indicatorPart(control, name) {
            return findChild(control.indicator, name)
        }

        function test_checkBoxTogglesByClickAndSpaceWithAFocusRing() {
            checkBox.checked = false
            compare(indicatorPart(checkBox, "checkBoxMark").visible, false)
            mouseClick(checkBox)
            verify(checkBox.checked)
            verify(indicatorPart(checkBox, "checkBoxMark").visible)
            verify(Qt.colorEqual(checkBox.indicator.color, StudioPalette.accent))

            // The click gave it the focus without a ring; from elsewhere by
            // the keyboard, the ring shows.
            verify(!indicatorPart(checkBox, "checkBoxFocusRing").visible)
            checkBox.focus = false
            checkBox.forceActiveFocus(Qt.TabFocusReason)
            verify(indicatorPart(checkBox, "checkBoxFocusRing").visible)
            keyClick(Qt.Key_Space)
            verify(!checkBox.checked)
            verify(Qt.colorEqual(checkBox.indicator.color, StudioPalette.surfaceHi))
            verify(Qt.colorEqual(checkBox.indicator.border.color, StudioPalette.textDim))
            checkBox.focus = false
            verify(!indicatorPart(checkBox, "checkBoxFocusRing").visible)
        }

        function test_aDisabledCheckBoxIsFadedAndKeepsItsState() {
            compare(lockedBox.opacity, 0.5)
            compare(checkBox.opacity, 1)
            mouseClick(lockedBox)
            verify(lockedBox.checked)
        }

        function test_radioButtonsAreExclusiveAndChosenBySpace() {
            srt.checked = true
            verify(!vtt.checked)
            mouseClick(vtt)
            verify(vtt.checked)
            verify(!srt.checked)
            verify(indicatorPart(vtt, "radioDot").visible)
            verify(!indicatorPart(srt, "radioDot").visible)

            srt.forceActiveFocus(Qt.TabFocusReason)
            verify(indicatorPart(srt, "radioFocusRing").visible)
            keyClick(Qt.Key_Space)
            verify(srt.checked)
            verify(!vtt.checked)
            srt.enabled = false
            compare(srt.opacity, 0.5)
            srt.enabled = true
        }

        function test_pickerListsDefaultFirstAndWritesTheChoice() {
            compare(picker.count, 3)
            compare(picker.currentIndex, 0)
            verify(picker.textAt(2).indexOf("Built-in Audio") === 0)
            verify(picker.textAt(2).length > "Built-in Audio".length)
            compare(picker.textAt(1), "USB Microphone")

            picker.activated(1)
            compare(Fixture.storedDevice(), "usb-mic")
            compare(picker.currentIndex, 1)
            picker.activated(0)
            compare(Fixture.storedDevice(), "")
        }

        function test_pickerUnknownDeviceSelectsNothingAndStaysStored() {
            Fixture.storeDevice("unplugged")
            tryCompare(picker, "currentIndex", -1)
            compare(Fixture.storedDevice(), "unplugged")
            Fixture.storeDevice("")
            tryCompare(picker, "currentIndex", 0)
        }
    }
}
