import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Export to Anki and import of a word list, on the study page.
ColumnLayout {
    id: transfer

    property var deck
    readonly property bool usable: deck !== null && deck.available
    property var unmatched: []
    // A long list's unmatched lines: the first ones are shown, then a count.
    readonly property int unmatchedShown: 50
    readonly property bool importing: deck !== null && deck.importing

    // The import runs on a worker thread; the report comes with importFinished.
    function importWords(toStudy) {
        var fromFile = pathField.text.length > 0 && wordsArea.text.trim().length === 0
        importMessage.text = ""
        unmatched = []
        deck.startImport(fromFile ? "" : wordsArea.text, fromFile ? pathField.text : "", toStudy)
    }

    Connections {
        target: transfer.deck
        function onImportFinished(report) {
            importMessage.text = report.message
            transfer.unmatched = report.unmatched || []
            if (report.ok && transfer.unmatched.length === 0)
                wordsArea.clear()
        }
    }

    spacing: 10

    TransferSection { text: qsTr("EXPORT TO ANKI") }
    TextField {
        id: exportField
        objectName: "exportPathField"
        Layout.fillWidth: true
        text: transfer.deck ? transfer.deck.defaultExportPath() : ""
        selectByMouse: true
    }
    RowLayout {
        spacing: 10
        Button {
            text: qsTr("Favourites")
            onClicked: exportMessage.text = transfer.deck.exportAnki(exportField.text, false).message
        }
        Button {
            enabled: transfer.usable
            text: qsTr("Study cards")
            onClicked: exportMessage.text = transfer.deck.exportAnki(exportField.text, true).message
        }
    }
    Label {
        id: exportMessage
        objectName: "exportMessage"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        visible: text.length > 0
        color: Theme.muted
    }
    Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.faint
        text: qsTr("In Anki: File › Import, choose the file; the columns are simplified, "
                   + "traditional, pinyin, pinyin with numbers, meaning, HSK level and measure words.")
    }

    TransferSection { text: qsTr("IMPORT A WORD LIST") }
    // A compact field: a pasted list scrolls inside a box of about two
    // lines, and the count of its lines says what was pasted.
    ScrollView {
        id: wordsScroll
        objectName: "importScroll"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(wordsArea.implicitHeight, 72)
        TextArea {
            id: wordsArea
            objectName: "importArea"
            placeholderText: qsTr("One word per line: 你好, 學習, ni3hao3, nǐ hǎo")
            wrapMode: TextEdit.NoWrap
            selectByMouse: true
        }
    }
    Label {
        objectName: "importLineCount"
        readonly property int lines: wordsArea.text.split("\n").filter(function (l) { return l.trim().length > 0 }).length
        visible: lines > 0
        text: lines === 1 ? qsTr("1 line to import") : qsTr("%1 lines to import").arg(lines)
        font.pixelSize: 12
        color: Theme.muted
    }
    TextField {
        id: pathField
        Layout.fillWidth: true
        placeholderText: qsTr("…or the path of a text file")
        selectByMouse: true
    }
    RowLayout {
        spacing: 10
        Button {
            objectName: "importToFavouritesButton"
            enabled: !transfer.importing
            text: qsTr("Add to favourites")
            onClicked: transfer.importWords(false)
        }
        Button {
            objectName: "importToStudyButton"
            enabled: transfer.usable && !transfer.importing
            text: qsTr("Add to study")
            onClicked: transfer.importWords(true)
        }
    }
    ProgressBar {
        objectName: "importProgress"
        Layout.fillWidth: true
        visible: transfer.importing
        from: 0
        to: Math.max(1, transfer.deck ? transfer.deck.importTotal : 1)
        value: transfer.deck ? transfer.deck.importDone : 0
    }
    Label {
        objectName: "importProgressText"
        visible: transfer.importing
        font.pixelSize: 12
        color: Theme.muted
        text: transfer.deck && transfer.deck.importTotal > 0
              ? qsTr("Importing… %1 of %2 lines").arg(transfer.deck.importDone).arg(transfer.deck.importTotal)
              : qsTr("Importing…")
    }
    Label {
        id: importMessage
        objectName: "importMessage"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        visible: text.length > 0
        color: Theme.muted
    }
    Repeater {
        model: transfer.unmatched.slice(0, transfer.unmatchedShown)
        Label {
            required property var modelData
            objectName: "unmatchedLine"
            Layout.fillWidth: true
            elide: Text.ElideRight
            color: Theme.link
            text: qsTr("line %1: %2").arg(modelData.line).arg(modelData.text)
        }
    }
    Label {
        visible: transfer.unmatched.length > transfer.unmatchedShown
        color: Theme.muted
        text: qsTr("…and %1 more lines that matched no word")
              .arg(transfer.unmatched.length - transfer.unmatchedShown)
    }
}
