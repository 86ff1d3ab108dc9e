import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The vocabulary of the text being read: each word once, in order of first
// appearance, with pinyin, first meaning, HSK level and count; unknown
// words only on request; all unknown words to flashcards; an Anki export.
ColumnLayout {
    id: vocabulary

    // The line shown for the user; told() asks the page to change it.
    property string message: ""
    signal told(string text)
    property var toneColors: null
    // A row tapped: its word's entry, for the page's card.
    signal wordChosen(var entry)

    spacing: 0

    Flow {
        Layout.fillWidth: true
        Layout.margins: 4
        spacing: 4
        CheckBox {
            objectName: "vocabularyUnknownOnly"
            text: qsTr("Unknown only")
            checked: reader.vocabulary.unknownOnly
            onToggled: reader.vocabulary.unknownOnly = checked
        }
        Button {
            objectName: "vocabularyAddUnknown"
            text: qsTr("Add all unknown to flashcards")
            flat: true
            enabled: reader.unknownCount > 0 && typeof study !== "undefined"
            onClicked: {
                var added = reader.addUnknownToFlashcards()
                vocabulary.told(qsTr("Added %1 word(s) to flashcards").arg(added))
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 4
        TextField {
            id: exportField
            objectName: "vocabularyExportPath"
            Layout.fillWidth: true
            placeholderText: qsTr("File to export to")
            // A file of its own for each text, so one export never replaces another's.
            text: reader.hasDocument ? reader.defaultExportPath() : ""
            selectByMouse: true
            Connections {
                target: reader
                function onDocumentChanged() { exportField.text = reader.hasDocument ? reader.defaultExportPath() : "" }
            }
        }
        Button {
            objectName: "vocabularyExport"
            text: qsTr("Export to Anki")
            flat: true
            enabled: exportField.text.trim().length > 0
            onClicked: vocabulary.told(reader.exportVocabulary(exportField.text.trim(),
                                                               reader.vocabulary.unknownOnly).message)
        }
    }
    Label {
        objectName: "vocabularyMessage"
        Layout.fillWidth: true
        Layout.leftMargin: 8
        visible: vocabulary.message.length > 0
        text: vocabulary.message
        color: Theme.muted
        wrapMode: Text.Wrap
    }
    ListView {
        id: vocabularyList
        objectName: "vocabularyList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: reader.vocabulary
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: row
            required property string headword
            required property int count
            required property string pinyin
            required property string tones
            required property string meaning
            required property int hsk
            required property bool unknown
            required property int wordIndex
            width: ListView.view.width
            onClicked: vocabulary.wordChosen(reader.vocabularyWord(row.wordIndex))
            contentItem: RowLayout {
                spacing: 8
                Label {
                    text: row.headword
                    font.pixelSize: 20
                    color: row.unknown ? Theme.link : Theme.ink
                    Layout.preferredWidth: 80
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        textFormat: Text.StyledText
                        text: Theme.pinyinHtml(row.pinyin, row.tones, vocabulary.toneColors)
                        color: Theme.muted
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.meaning
                        elide: Text.ElideRight
                    }
                }
                HskBadge { level: row.hsk }
                Label { text: "\u00d7" + row.count; color: Theme.muted }
            }
        }
    }
}
