import QtQuick
import Corvane.DesignSystem
import Corvane.Shell

// The memory-pressure notice: warning in orange, critical in red.
ToastCard {
    id: memoryToast

    required property MemoryPressureToastViewModel viewModel
    readonly property bool critical: memoryToast.viewModel.level === MemoryPressureToastViewModel.Critical
    readonly property bool recovered: memoryToast.viewModel.level === MemoryPressureToastViewModel.Normal

    objectName: "memoryPressureToast"
    presented: memoryToast.viewModel.isPresented
    symbol: memoryToast.critical ? "exclamationmark.triangle.fill" : "memorychip"
    symbolColor: memoryToast.critical ? SystemColorToken.red : "orange"
    title: memoryToast.critical
           //% "Memory is critically low"
           ? qsTrId("memoryPressure.toast.critical.title")
           : memoryToast.recovered
             //% "Memory is back to normal"
             ? qsTrId("memoryPressure.toast.recovered.title")
             //% "Memory is running low"
             : qsTrId("memoryPressure.toast.warning.title")
    caption: memoryToast.critical
             //% "Corvane released cached models. Close other apps to keep recording safely."
             ? qsTrId("memoryPressure.toast.critical.body")
             : memoryToast.recovered
               //% "Corvane is running normally again."
               ? qsTrId("memoryPressure.toast.recovered.body")
               //% "Corvane may free cached data to keep your recording safe."
               : qsTrId("memoryPressure.toast.warning.body")
}
