import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The reader page without a text: paste one, read the clipboard, open a
// file (by path, or through the page's file dialog), or go back to one of
// the recent texts (or forget it).
Flickable {
    id: start
    objectName: "readerStart"

    // A line for the user under the buttons (the reader's own error first).
    property string message: ""
    signal readClipboardAsked()
    signal chooseFileAsked()

    contentHeight: startColumn.implicitHeight + 24
    clip: true

    ColumnLayout {
        id: startColumn
        x: 12; y: 12
        width: start.width - 24
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: qsTr("Paste a Chinese text, open or drop a file (.txt, .srt, .vtt, .html, .epub) or read the clipboard.")
            wrapMode: Text.Wrap
            color: Theme.muted
        }
        TextArea {
            id: pasteArea
            objectName: "readerPasteArea"
            Layout.fillWidth: true
            Layout.preferredHeight: 140
            placeholderText: qsTr("Paste text here")
            wrapMode: TextEdit.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "readerReadButton"
                text: qsTr("Read")
                enabled: pasteArea.text.trim().length > 0
                highlighted: true
                onClicked: reader.openText(pasteArea.text, "")
            }
            Button {
                objectName: "readerClipboardButton"
                text: qsTr("Read clipboard")
                onClicked: start.readClipboardAsked()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: pathField
                objectName: "readerPathField"
                Layout.fillWidth: true
                placeholderText: qsTr("File path")
                onAccepted: if (text.length > 0) reader.openFile(text)
            }
            Button {
                objectName: "readerOpenButton"
                text: qsTr("Open")
                enabled: pathField.text.length > 0
                onClicked: reader.openFile(pathField.text)
            }
            Button {
                objectName: "readerChooseButton"
                text: qsTr("Choose…")
                onClicked: start.chooseFileAsked()
            }
        }
        Label {
            objectName: "readerMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            text: reader.error.length > 0 ? reader.error : start.message
            color: Theme.link
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: reader.storeReason.length > 0
            text: qsTr("Texts and the reader's choices can't be kept this session: %1").arg(reader.storeReason)
            color: Theme.link
            wrapMode: Text.Wrap
        }
        BusyIndicator { running: reader.busy; visible: running }

        SectionHeader {
            Layout.fillWidth: true
            visible: recentRepeater.count > 0
            text: qsTr("Recent texts")
        }
        Repeater {
            id: recentRepeater
            model: reader.recentDocuments
            RowLayout {
                id: recentRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 0
                ItemDelegate {
                    objectName: "readerRecentText"
                    Layout.fillWidth: true
                    text: recentRow.modelData.title
                    onClicked: reader.openDocument(recentRow.modelData.id)
                }
                ToolButton {
                    objectName: "readerForgetText"
                    text: "\u2715"
                    onClicked: reader.removeDocument(recentRow.modelData.id)
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Forget this text")
                    ToolTip.delay: 600
                }
            }
        }
    }
}
