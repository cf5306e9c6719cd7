pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Shell

// The detail column: the selected destination's screen and the pages pushed
// above it, only the top one visible. Pages below the top stay loaded, so
// going back finds them as they were. A destination whose screen is not built
// yet shows an empty state that names it.
Pane {
    id: detail

    required property DetailRouterViewModel viewModel

    // Set once the first destination's screen is made (or there is none to
    // make): that one is made with the column, so the window first shows
    // them together.
    property bool settled: false

    padding: 0
    background: Rectangle {
        color: StudioPalette.background
    }

    Repeater {
        model: detail.viewModel.pages
        delegate: Loader {
            id: page

            required property string componentUrl
            required property string title
            required property QtObject screenViewModel
            required property bool isTop
            required property bool isPage
            // The destination screen's component, compiled away from the
            // GUI thread before the page is made from it.
            property Component compiled: null

            objectName: "detailPage"
            anchors.fill: parent
            visible: page.isTop && page.status === Loader.Ready
            active: page.componentUrl.length > 0
            // A destination chosen is made a slice per frame, so choosing
            // one never holds the window; the first one is made with the
            // column (the window shows it whole), and a page pushed above a
            // destination opens from what is shown and is made at once.
            asynchronous: !page.isPage && detail.settled

            function load() {
                if (page.status === Loader.Null && page.componentUrl.length > 0)
                    page.setSource(page.componentUrl, {
                        "viewModel": page.screenViewModel,
                        "title": page.title,
                        "canGoBack": page.isPage
                    })
            }

            Component.onCompleted: {
                if (page.componentUrl.length === 0) {
                    if (!page.isPage)
                        detail.settled = true
                    return
                }
                if (page.asynchronous) {
                    page.compiled = Qt.createComponent(page.componentUrl, Component.Asynchronous)
                    if (page.compiled.status === Component.Loading) {
                        page.compiled.statusChanged.connect(page.load)
                        return
                    }
                }
                page.load()
            }
            Component.onDestruction: {
                if (page.compiled)
                    page.compiled.statusChanged.disconnect(page.load)
            }
            // The page on top takes the keyboard (a search page's field).
            onLoaded: {
                const screen = page.item as StudioScreen
                if (screen)
                    screen.goBack.connect(detail.viewModel.goBack)
                if (page.isTop)
                    (page.item as Item).forceActiveFocus()
            }
            onStatusChanged: {
                if (!page.isPage && (page.status === Loader.Ready || page.status === Loader.Error)) {
                    detail.settled = true
                    detail.viewModel.rootPageMade(page.screenViewModel)
                }
            }
            onIsTopChanged: {
                if (page.isTop && page.item)
                    (page.item as Item).forceActiveFocus()
            }

            // Typing or clicking while the screen is still being made makes
            // the rest of it at once, so the input reaches the screen.
            InputFinishesLoading {
                loading: page.active && page.status !== Loader.Ready && page.status !== Loader.Error
                onInputArrived: {
                    page.asynchronous = false
                    page.load()
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detailEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 10
        visible: !detail.viewModel.hasScreen

        Item {
            Layout.fillWidth: true
            implicitHeight: emptySymbol.height

            StudioSymbol {
                id: emptySymbol
                anchors.horizontalCenter: parent.horizontalCenter
                name: detail.viewModel.systemImage
                size: 40
                weight: StudioSymbol.Light
                color: StudioPalette.textFaint
            }
        }
        Label {
            objectName: "detailTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 20
            color: StudioPalette.text
            text: detail.viewModel.title
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: StudioPalette.textDim
            //% "This part of Corvane is not available yet."
            text: qsTrId("detail.notBuilt.body")
        }
    }
}
