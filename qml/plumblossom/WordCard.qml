import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A compact card for one dictionary entry: headword, pinyin, the first
// meanings, HSK level, and three actions (listen, add to flashcards, open
// the full word page). Any page that turns text into words shows it; the
// page gives the entry ({wordsKey, traditional, simplified, pinyin,
// toneNums, english, hsk}) and handles openFull.
Rectangle {
    id: card

    objectName: "wordCard"
    property var entry: null
    property bool traditional: false
    property var toneColors: null
    // Meanings shown before the rest is left to the word page.
    property int meaningCount: 3
    readonly property bool hasEntry: entry !== null && entry !== undefined && entry.wordsKey >= 0
    readonly property var flashcards: typeof study !== "undefined" ? study : null
    property bool inFlashcards: false

    signal openFull(var entry)
    signal closed()

    // Reads the entry itself: on entryChanged, hasEntry may not follow yet.
    function refresh() {
        var e = entry
        inFlashcards = e !== null && e !== undefined && e.wordsKey >= 0 && flashcards !== null
                       && flashcards.hasWord(e.wordsKey)
    }
    onEntryChanged: refresh()

    function meanings() {
        if (!hasEntry)
            return []
        return String(entry.english).split("/").slice(0, meaningCount)
    }

    color: Theme.card
    border.color: Theme.divider
    radius: 10
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Label {
                objectName: "wordCardHeadword"
                text: card.hasEntry ? Theme.headword(card.entry, card.traditional)
                                    : (card.entry ? card.entry.text : "")
                font.pixelSize: 30
                color: Theme.ink
            }
            Label {
                objectName: "wordCardPinyin"
                Layout.fillWidth: true
                textFormat: Text.StyledText
                text: card.hasEntry ? Theme.pinyinHtml(card.entry.pinyin, card.entry.toneNums, card.toneColors) : ""
                font.pixelSize: 18
                color: Theme.muted
                // Never cut: a long reading takes a second line.
                wrapMode: Text.Wrap
            }
            HskBadge { level: card.hasEntry ? card.entry.hsk : 0 }
        }

        Repeater {
            model: card.meanings()
            Label {
                required property int index
                required property string modelData
                Layout.fillWidth: true
                text: (index + 1) + ". " + modelData
                wrapMode: Text.Wrap
                color: Theme.ink
            }
        }
        Label {
            visible: !card.hasEntry
            text: qsTr("Not in the dictionary")
            color: Theme.muted
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            SpeakerButton { pinyin: card.hasEntry ? card.entry.pinyin : ""; visible: card.hasEntry }
            Button {
                objectName: "wordCardAdd"
                visible: card.hasEntry && card.flashcards !== null && card.flashcards.available
                enabled: !card.inFlashcards
                text: card.inFlashcards ? qsTr("In flashcards") : qsTr("Add to flashcards")
                flat: true
                onClicked: {
                    var e = card.entry
                    card.flashcards.addWord(e.wordsKey, e.traditional, e.simplified, e.pinyin, e.toneNums, e.english)
                    card.refresh()
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "wordCardOpen"
                visible: card.hasEntry
                text: qsTr("Word page")
                flat: true
                onClicked: card.openFull(card.entry)
            }
            ToolButton {
                objectName: "wordCardClose"
                text: "\u2715"
                onClicked: card.closed()
            }
        }
    }
}
