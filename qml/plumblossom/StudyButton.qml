import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// "Add to study" on a word's page: both cards of the word (characters to
// meaning, and meaning to characters) join the flashcards.
ToolButton {
    id: button

    property var app
    property var entry
    readonly property var deck: app ? app.flashcards : null
    // Asked again whenever the cards change.
    readonly property bool studying: {
        if (!deck || !entry)
            return false
        deck.cardCount
        return deck.hasWord(entry.wordsKey)
    }

    objectName: "studyButton"
    visible: deck !== null && deck.available && entry !== null
    enabled: !studying
    // Reached with Tab like the page's other buttons; Space or Enter adds.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    font.pixelSize: 13
    text: studying ? qsTr("\u2713 Studying") : qsTr("+ Study")
    Material.foreground: studying ? Theme.muted : Theme.plum
    onClicked: deck.addWord(entry.wordsKey, entry.traditional, entry.simplified, entry.pinyin,
                            entry.toneNums, entry.english)
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Add to the flashcards")
    ToolTip.delay: 600
}
