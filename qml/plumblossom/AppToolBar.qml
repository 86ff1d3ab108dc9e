import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The window's toolbar: Back (or the blossom), the page's title and a
// button per page. Below about 460 px there is no room for every button:
// HSK, the reader and pictures move to the ⋮ menu, so no button ever
// falls off the window's edge (the window is at least 320 px wide).
// The toolbar takes no keyboard focus: its actions have shortcuts, and
// Tab stays within the page.
ToolBar {
    id: bar
    // The window (main.qml): its pages, the word chain and the page functions.
    property var app
    // The page on screen.
    property var page: null
    property int depth: 1
    readonly property bool compact: width < 460
    readonly property bool hasReader: typeof reader !== "undefined"

    function showing(name) {
        return page !== null && page !== undefined && page.objectName === name
    }

    Material.background: Theme.plum
    Material.foreground: "white"
    height: 52

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 0

        TipButton {
            id: backButton
            objectName: "backButton"
            visible: bar.depth > 1 || (bar.app.sideBySide && bar.app.trail.length > 0)
            text: "\u2190"
            font.pixelSize: 22
            onClicked: bar.app.goBack()
            tip: qsTr("Back (Esc)")
        }

        BlossomMark {
            visible: !backButton.visible
            Layout.leftMargin: 10
            Layout.rightMargin: 6
            size: 26
        }

        Label {
            id: pageTitle
            objectName: "pageTitle"
            // The room left by the buttons, whatever the title: the text
            // chosen for it must not move them.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.leftMargin: 4
            // A page's shortTitle, where it has one, when its title has no room.
            readonly property string fullTitle: bar.page ? bar.page.title : ""
            readonly property string shortTitle: bar.page && bar.page.shortTitle !== undefined
                                                 ? bar.page.shortTitle : ""
            text: shortTitle.length > 0 && fullTitleSize.advanceWidth > width ? shortTitle : fullTitle
            color: "white"
            font.pixelSize: 19
            font.weight: Font.Medium
            elide: Label.ElideRight

            TextMetrics {
                id: fullTitleSize
                font: pageTitle.font
                text: pageTitle.fullTitle
            }
        }

        TipButton {
            objectName: "hskButton"
            visible: !bar.compact
            text: "HSK"
            font.pixelSize: 14
            onClicked: bar.app.showHsk(bar.app.hskLevel)
            PageMark { shown: bar.showing("hskPage") }
            tip: qsTr("HSK word lists")
        }

        TipButton {
            objectName: "readerButton"
            visible: bar.hasReader && !bar.compact
            text: "\u8bfb"
            font.pixelSize: 19
            onClicked: bar.app.showReader()
            PageMark { shown: bar.showing("readerPage") }
            tip: qsTr("Read a text")
        }

        TipButton {
            objectName: "historyButton"
            text: "\u21ba"
            onClicked: bar.app.showHistory()
            PageMark { shown: bar.showing("historyPage") }
            tip: qsTr("History (Ctrl+Shift+H)")
        }

        TipButton {
            objectName: "favouritesButton"
            text: "\u2605"
            onClicked: bar.app.showFavourites()
            PageMark { shown: bar.showing("favouritesPage") }
            tip: qsTr("Favourites (Ctrl+D)")
        }

        TipButton {
            objectName: "studyPageButton"
            visible: bar.app.flashcards !== null
            text: "\u5b66"
            font.pixelSize: 19
            onClicked: bar.app.showStudy()
            PageMark { shown: bar.showing("studyPage") }
            tip: qsTr("Study (Ctrl+R)")
        }

        TipButton {
            objectName: "picturesButton"
            visible: bar.app.pictureReader !== null && !bar.compact
            text: "\u56fe"
            font.pixelSize: 19
            onClicked: bar.app.showPictures()
            PageMark { shown: bar.showing("picturePage") }
            tip: qsTr("Text in a picture (Ctrl+Shift+O)")
        }

        TipButton {
            objectName: "settingsButton"
            text: "\u2699"
            onClicked: bar.app.showSettings()
            PageMark { shown: bar.showing("settingsPage") }
            tip: qsTr("Settings (Ctrl+,)")
        }

        TipButton {
            objectName: "moreButton"
            visible: bar.compact
            text: "\u22ee"
            onClicked: moreMenu.open()
            PageMark { shown: bar.showing("hskPage") || bar.showing("readerPage") || bar.showing("picturePage") }
            tip: qsTr("More pages")

            Menu {
                id: moreMenu
                objectName: "moreMenu"
                y: parent.height
                MenuItem {
                    objectName: "moreHsk"
                    text: qsTr("HSK word lists")
                    onTriggered: bar.app.showHsk(bar.app.hskLevel)
                }
                MenuItem {
                    objectName: "moreReader"
                    visible: bar.hasReader
                    height: visible ? implicitHeight : 0
                    text: qsTr("Read a text")
                    onTriggered: bar.app.showReader()
                }
                MenuItem {
                    objectName: "morePictures"
                    visible: bar.app.pictureReader !== null
                    height: visible ? implicitHeight : 0
                    text: qsTr("Text in a picture")
                    onTriggered: bar.app.showPictures()
                }
            }
        }
    }
}
