import QtQuick
import Corvane.DesignSystem
import Corvane.Shell

// What became of dropped files: being copied in, queued, saved, failed or
// not importable.
ToastCard {
    id: dropToast

    required property DropResultToastViewModel viewModel
    readonly property int kind: dropToast.viewModel.kind

    objectName: "dropResultToast"
    presented: dropToast.viewModel.isPresented
    readonly property bool warns: dropToast.kind === DropResultToastViewModel.Unsupported
                                  || dropToast.kind === DropResultToastViewModel.Failed
    symbol: dropToast.warns ? "exclamationmark.triangle.fill"
            : dropToast.kind === DropResultToastViewModel.Importing ? "arrow.down.doc" : "waveform.badge.plus"
    symbolColor: dropToast.warns ? "orange" : dropToast.accent
    title: {
        switch (dropToast.kind) {
        case DropResultToastViewModel.Importing:
            return dropToast.viewModel.fromVoiceMemos
                    //% "Importing from Voice Memos…"
                    ? qsTrId("dropTarget.toast.importing.voiceMemos.title")
                    //% "Importing file…"
                    : qsTrId("dropTarget.toast.importing.generic.title")
        case DropResultToastViewModel.Queued:
            //% "Queued for transcription"
            return qsTrId("dropTarget.toast.queued.title")
        case DropResultToastViewModel.Failed:
            //% "Could not transcribe"
            return qsTrId("dropTarget.toast.failed.title")
        case DropResultToastViewModel.Unsupported:
            //% "File type not supported"
            return qsTrId("dropTarget.toast.unsupported.title")
        default:
            //% "Transcript saved"
            return qsTrId("dropTarget.toast.success.title")
        }
    }
    caption: dropToast.viewModel.reason.length > 0 && dropToast.viewModel.filename.length > 0
             ? dropToast.viewModel.filename + " — " + dropToast.viewModel.reason
             : dropToast.viewModel.filename + dropToast.viewModel.reason
}
