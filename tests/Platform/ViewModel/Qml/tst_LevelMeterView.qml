import QtQuick
import QtTest
import Corvane.Tests.ViewModel

Item {
    id: root
    width: 200
    height: 40

    Component {
        id: viewComponent
        LevelMeterView {}
    }

    TestCase {
        name: "LevelMeterView"
        when: windowShown

        // The view model comes from C++ (the fixture stands in for the app)
        // and is handed over as the view's required property.
        function createView() {
            const view = createTemporaryObject(viewComponent, root, { viewModel: MeterFixture.viewModel })
            verify(view !== null, "the view loads with its view model")
            return view
        }

        function test_showsTheNewestLevel() {
            const view = createView()
            const label = findChild(view, "levelLabel")
            MeterFixture.sendLevel(-42)
            tryCompare(label, "text", "-42.0 dB")
            MeterFixture.sendLevel(-30)
            MeterFixture.sendLevel(-12.5)
            tryCompare(label, "text", "-12.5 dB")
        }

        function test_actionRunsThroughTheViewModel() {
            const view = createView()
            const status = findChild(view, "statusLabel")
            mouseClick(view)
            compare(MeterFixture.viewModel.busy, true)
            compare(status.text, "Calibrating")
            MeterFixture.sendStep(-1)
            tryCompare(status, "text", "Calibration failed")
            compare(MeterFixture.viewModel.busy, false)

            mouseClick(view)
            compare(status.text, "Calibrating")
            MeterFixture.sendStep(1)
            tryCompare(status, "text", "")
        }
    }
}
