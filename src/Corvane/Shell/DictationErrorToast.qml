import Corvane.Shell

// A dictation whose target application is gone.
ToastCard {
    id: dictationToast

    required property DictationErrorToastViewModel viewModel

    objectName: "dictationErrorToast"
    presented: dictationToast.viewModel.isPresented
    maximumWidth: 344
    symbol: "exclamationmark.triangle.fill"
    symbolColor: "orange"
    //% "The app you were dictating into was closed, so the text was not pasted."
    title: qsTrId("dictation.error.targetAppGone")
}
