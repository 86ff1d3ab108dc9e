import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import "Theme.js" as Theme

// A picture's Chinese, read on the pictures thread: open a file, paste or
// drop one; each word found is boxed, and a tap opens its card. "Read as text"
// opens the text in the reader, in reading order, a paragraph per block.
Page {
    id: page

    objectName: "picturePage"
    title: qsTr("Text in a picture")
    // For a narrow window's toolbar.
    readonly property string shortTitle: qsTr("Picture")

    property var app
    readonly property var reading: typeof pictures !== "undefined" ? pictures : null
    readonly property bool usable: reading !== null && reading.available
    readonly property bool hasPicture: reading !== null && reading.imageSource.toString().length > 0

    function openPicture() {
        if (usable)
            fileDialog.open()
    }

    function paste() {
        if (usable)
            reading.openClipboard()
    }

    // The word card's entry; null when no card is open.
    property var cardEntry: null

    function readAsText() {
        if (reading && reading.paragraphs.length > 0)
            app.readText(reading.paragraphs, qsTr("Text from a picture"))
    }

    function openWord(entry) {
        cardEntry = entry
    }

    StackView.onActivated: {
        page.forceActiveFocus()
        app.pageShown(page)
    }

    Keys.onPressed: function (event) {
        if (event.matches(StandardKey.Paste)) {
            page.paste()
            event.accepted = true
        } else if (event.matches(StandardKey.Open)) {
            page.openPicture()
            event.accepted = true
        }
    }

    background: Rectangle { color: Theme.paper }

    FileDialog {
        id: fileDialog
        title: qsTr("Open a picture")
        nameFilters: [qsTr("Pictures (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"), qsTr("All files (*)")]
        onAccepted: page.reading.openFile(selectedFile.toString())
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            objectName: "picturesUnavailable"
            visible: !page.usable
            Layout.fillWidth: true
            Layout.margins: 24
            wrapMode: Text.Wrap
            color: Theme.muted
            text: page.reading ? page.reading.unavailableReason : qsTr("Text recognition is not part of this build.")
        }

        Flow {
            visible: page.usable
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8

            Button {
                objectName: "openPictureButton"
                text: qsTr("Open picture…")
                onClicked: page.openPicture()
            }
            Button {
                objectName: "pastePictureButton"
                text: qsTr("Paste")
                onClicked: page.paste()
            }
            Switch {
                objectName: "verticalSwitch"
                text: qsTr("Columns")
                checked: page.reading !== null && page.reading.vertical
                onToggled: page.reading.vertical = checked
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Read the text as columns, right to left (otherwise decided from the picture)")
            }
            Button {
                objectName: "readAsTextButton"
                text: qsTr("Read as text")
                enabled: page.reading !== null && page.reading.text.length > 0 && !page.reading.busy
                onClicked: page.readAsText()
            }
        }

        RowLayout {
            visible: page.usable && page.reading.busy
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 8
            ProgressBar {
                objectName: "pictureProgress"
                Layout.fillWidth: true
                from: 0
                to: 100
                value: page.reading ? page.reading.progress : 0
            }
            Button {
                objectName: "cancelPictureButton"
                text: qsTr("Cancel")
                flat: true
                onClicked: page.reading.cancel()
            }
        }

        Label {
            objectName: "pictureMessage"
            visible: page.usable && text.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            wrapMode: Text.Wrap
            color: Theme.muted
            text: page.reading ? page.reading.message : ""
        }

        Label {
            visible: page.usable && !page.hasPicture
            Layout.fillWidth: true
            Layout.margins: 24
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.muted
            text: qsTr("Open a screenshot, a photo of a page or a video frame, paste one (Ctrl+V) or drop one here. Each Chinese word found is boxed; tap it to look it up.")
        }

        Flickable {
            id: flick
            objectName: "pictureView"
            visible: page.hasPicture
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: picture.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Image {
                id: picture
                width: flick.width
                height: page.reading && page.reading.imageSize.width > 0
                        ? width * page.reading.imageSize.height / page.reading.imageSize.width : 0
                source: page.reading ? page.reading.imageSource : ""
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectFit
                sourceSize.width: Math.min(2048, flick.width * Screen.devicePixelRatio)
                readonly property real scale: page.reading && page.reading.imageSize.width > 0
                                              ? width / page.reading.imageSize.width : 1

                Repeater {
                    model: page.reading && !page.reading.busy ? page.reading.words : []
                    delegate: Rectangle {
                        objectName: "pictureWord"
                        required property var modelData
                        readonly property string word: modelData.word
                        readonly property bool open: page.cardEntry !== null && page.cardEntry === modelData.entry
                        x: modelData.x * picture.scale - 2
                        y: modelData.y * picture.scale - 2
                        width: modelData.width * picture.scale + 4
                        height: modelData.height * picture.scale + 4
                        color: open || wordArea.containsMouse ? Qt.rgba(0.48, 0.18, 0.37, 0.18) : "transparent"
                        border.color: open ? Theme.plum : Theme.plumLight
                        border.width: open ? 2.5 : 1.5
                        radius: 3
                        Accessible.role: Accessible.Button
                        Accessible.name: word
                        MouseArea {
                            id: wordArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.openWord(modelData.entry)
                        }
                    }
                }
            }
        }
    }

    WordCard {
        id: card
        visible: page.cardEntry !== null
        entry: page.cardEntry
        traditional: page.app ? page.app.useTraditional : false
        toneColors: page.app ? page.app.toneColors : null
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: implicitHeight
        onClosed: page.cardEntry = null
        onOpenFull: function (entry) {
            page.app.showEntry({ wordsKey: entry.wordsKey, traditional: entry.traditional,
                                 simplified: entry.simplified, pinyin: entry.pinyin,
                                 toneNums: entry.toneNums, english: entry.english }, 0)
        }
    }

    DropArea {
        anchors.fill: parent
        enabled: page.usable
        onDropped: function (drop) {
            if (drop.hasUrls && drop.urls.length > 0)
                page.reading.openFile(drop.urls[0].toString())
        }
    }
}
