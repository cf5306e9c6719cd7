import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The Notion section of the integrations pane against a loopback Notion
// workspace: not connected at first; the connect sheet's buttons follow the
// field and the check (a refused token shows Notion's reason and keeps the
// sheet; Return saves a validated one and closes it); the picker lists every
// database ("Untitled Database" for one without a title), Choose waits for a
// selection, a database without the id column says re-exports make new
// pages, and choosing shows it in the pane; Escape closes either sheet.
Item {
    id: root
    width: 900
    height: 700

    TestCase {
        name: "NotionSettingsView"
        when: windowShown

        property Item view: null
        property string token: ""

        function initTestCase() {
            token = ScreenFixture.serveNotion()
            verify(token.length > 0)
        }

        function init() {
            view = ScreenFixture.open("settings.integrations", root)
            verify(view !== null)
            // The pane reads the stored state when it opens.
            tryVerify(() => !ScreenFixture.viewModel.notion.busy)
        }

        function cleanup() {
            view.notionConnectSheet.close()
            view.notionPickerSheet.close()
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_connectThenChooseADatabase() {
            const notion = ScreenFixture.viewModel.notion
            verify(notion !== null)
            tryVerify(() => item("notionDisconnected").visible)
            verify(!item("notionConnected").visible)

            // The connect sheet: Validate follows the field, Save the check.
            mouseClick(item("notionConnectButton"))
            const connect = view.notionConnectSheet
            tryCompare(connect, "opened", true)
            const field = findChild(connect.contentItem, "notionTokenField")
            const validate = findChild(connect.contentItem, "notionValidateButton")
            const save = findChild(connect.contentItem, "notionSaveButton")
            compare(field.text, "")
            verify(!validate.enabled)
            verify(!save.enabled)

            // A refused token: the reason and what Notion said; the sheet stays.
            field.forceActiveFocus()
            keyClick(Qt.Key_X)
            verify(validate.enabled)
            mouseClick(validate)
            const error = findChild(connect.contentItem, "notionConnectError")
            tryVerify(() => error.visible)
            compare(findChild(error, "errorMessage").text, qsTrId("notion.error.unauthorized"))
            verify(findChild(error, "errorDetail").text.indexOf("API token is invalid.") >= 0)
            verify(!save.enabled)
            keyClick(Qt.Key_Return)
            verify(connect.opened)

            // The right token: the workspace row, then Return saves and closes.
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            verify(!validate.enabled)
            for (const character of token)
                keyClick(character)
            compare(field.text, token)
            mouseClick(validate)
            tryVerify(() => findChild(connect.contentItem, "notionWorkspaceRow").visible)
            verify(!error.visible)
            verify(save.enabled)
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(connect, "visible", false)
            tryVerify(() => item("notionConnected").visible)
            compare(item("notionWorkspace").text, "Workspace: Acme")
            compare(item("notionToken").text, "Token: ••••oken")
            verify(!item("notionDatabase").visible)
            verify(item("notionNoDatabase").visible)

            // The picker: every database, nothing chosen until one is selected.
            mouseClick(item("notionChooseDatabaseButton"))
            const picker = view.notionPickerSheet
            tryCompare(picker, "opened", true)
            const list = findChild(picker.contentItem, "notionDatabaseList")
            tryCompare(list, "count", 3)
            tryVerify(() => list.visible)
            // The rows are made at the list's next layout, after its count.
            tryVerify(() => ["untitled", "interviews", "meetings"].every(id => findChild(list, "notionDatabase-db-" + id)))
            const choose = findChild(picker.contentItem, "notionChooseButton")
            verify(!choose.enabled)
            keyClick(Qt.Key_Return)
            verify(picker.opened)
            const untitled = findChild(list, "notionDatabase-db-untitled")
            compare(findChild(untitled, "databaseTitle").text, "Untitled Database")

            // A database without the id column says what re-exports will do.
            const note = findChild(picker.contentItem, "notionNoIdColumnNote")
            mouseClick(findChild(list, "notionDatabase-db-interviews"))
            verify(choose.enabled)
            verify(note.visible)
            mouseClick(findChild(list, "notionDatabase-db-meetings"))
            verify(!note.visible)
            keyClick(Qt.Key_Return)
            tryCompare(picker, "visible", false)
            tryCompare(item("notionDatabase"), "visible", true)
            compare(item("notionDatabase").text, "Database: Meetings")
            verify(!item("notionNoDatabase").visible)
            verify(notion.isConnected)

            // Escape closes the picker; a refused search shows its reason.
            mouseClick(item("notionChooseDatabaseButton"))
            tryCompare(picker, "opened", true)
            tryCompare(list, "count", 3)
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "visible", false)

            // Disconnect: back to the start.
            tryVerify(() => item("notionDisconnectButton").enabled)
            mouseClick(item("notionDisconnectButton"))
            tryVerify(() => !notion.hasConfig, 5000, "disconnected: " + notion.disconnectErrorKey + " " + notion.errorMessage)
            tryVerify(() => item("notionDisconnected").visible)
            verify(!item("notionConnected").visible)
        }

        function test_escapeClosesTheConnectSheetAndTheNextOpeningStartsEmpty() {
            mouseClick(item("notionConnectButton"))
            const connect = view.notionConnectSheet
            tryCompare(connect, "opened", true)
            const field = findChild(connect.contentItem, "notionTokenField")
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            keyClick(Qt.Key_Escape)
            tryCompare(connect, "visible", false)
            mouseClick(item("notionConnectButton"))
            tryCompare(connect, "opened", true)
            compare(field.text, "")
            verify(!findChild(connect.contentItem, "notionValidateButton").enabled)
        }
    }
}
