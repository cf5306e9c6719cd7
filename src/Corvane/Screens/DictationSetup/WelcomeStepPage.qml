import QtQuick

// The wizard's first page: what hotkey dictation does.
Item {
    id: page

    WizardStepHeader {
        width: page.width
        //% "Dictate anywhere"
        title: qsTrId("dictation.setup.welcome.title")
        //% "Hold a key, speak, and let go: Corvane types what you said into the window you are working in. The next steps set up the key and let you try it."
        body: qsTrId("dictation.setup.welcome.body")
    }
}
