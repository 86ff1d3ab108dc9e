import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// "Add to study" on a word's page: both cards of the word (characters to
// meaning, and meaning to characters) join the flashcards. "✓ Studying"
// takes them out again, with Undo for a few seconds.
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
    // Reached with Tab like the page's other buttons; Space or Enter adds or removes.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.pixelSize: 13
    text: studying ? qsTr("\u2713 Studying") : qsTr("+ Study")
    Material.foreground: studying ? Theme.muted : Theme.plum
    onClicked: {
        if (!studying) {
            deck.addWord(entry.wordsKey, entry.traditional, entry.simplified, entry.pinyin,
                         entry.toneNums, entry.english)
            return
        }
        var removed = entry
        var token = deck.removeWord(removed.wordsKey)
        if (token > 0 && app.offerUndo)
            app.offerUndo(qsTr("Removed %1 from the flashcards").arg(Theme.headword(removed, app.useTraditional)),
                          function () { deck.undoRemoval(token) })
    }
    ToolTip.visible: hovered
    ToolTip.text: studying ? qsTr("Remove from the flashcards") : qsTr("Add to the flashcards")
    ToolTip.delay: 600
}
