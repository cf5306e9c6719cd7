import QtQuick
import QtTest
import Corvane.Testing

// The onboarding screen over the demo: the step indicator in its header
// follows the walk-through, from the machine's check (first step current) to
// the model (first step done, second current); the last step stays ahead.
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

        function test_theIndicatorFollowsTheWalkThrough() {
            const vm = ScreenFixture.viewModel
            tryVerify(() => !vm.isChecking)
            const steps = findChild(view, "onboardingSteps")
            verify(steps.visible)
            compare(steps.steps.length, 3)
            // Pending 0, active 1, done 2.
            if (vm.stage !== 2) {
                compare(states(), [1, 0, 0])
                vm.continueToModel()
            }
            tryCompare(vm, "stage", 2)
            compare(states(), [2, 1, 0])
            const header = findChild(view, "onboardingHeader")
            const picker = findChild(view, "onboardingModelStep")
            verify(picker.y >= header.y + header.height)
        }
    }
}
