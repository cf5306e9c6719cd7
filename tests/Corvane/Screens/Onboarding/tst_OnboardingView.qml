import QtQuick
import QtTest
import Corvane.Testing

// The onboarding screen over the demo (whose permissions grant what is
// asked): one row per capability, each granted by its own control; the step
// indicator follows the walk-through to the model step, whose rows sit below
// the header.
Item {
    id: root
    width: 1100
    height: 760

    TestCase {
        name: "OnboardingView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("onboarding", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function states() {
            return findChild(view, "onboardingSteps").steps.map(step => step.state)
        }

        function test_eachRowIsGrantedOnItsOwnThenTheModelsShow() {
            const vm = ScreenFixture.viewModel
            const mic = findChild(view, "permissionRow_microphone")
            const screen = findChild(view, "permissionRow_screenRecording")
            verify(mic.visible && screen.visible)
            // Pending 0, active 1, done 2.
            compare(states(), [1, 0, 0])
            tryCompare(mic, "state", 1)
            mic.grant()
            tryCompare(mic, "state", 2, 5000)
            tryCompare(screen, "state", 1)
            screen.grant()
            tryCompare(vm, "flowStep", 1, 5000)
            compare(states(), [2, 1, 0])
            verify(!findChild(view, "onboardingPermissions").visible)
            const header = findChild(view, "onboardingHeader")
            const models = findChild(view, "onboardingModelStep")
            verify(models.visible)
            verify(models.mapToItem(view, 0, 0).y >= header.mapToItem(view, 0, header.height).y)
            compare(findChild(view, "onboardingAnnouncement").Accessible.name, "Choose a speech model.")
        }

        function test_skipPassesTheCurrentStepBy() {
            const vm = ScreenFixture.viewModel
            const skip = findChild(view, "onboardingSkip")
            mouseClick(skip)
            tryCompare(vm, "currentStep", 1)
            mouseClick(skip)
            tryCompare(vm, "flowStep", 1)
        }
    }
}
