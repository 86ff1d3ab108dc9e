import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// "N cards due" on the start page; opens the study page.
Button {
    id: link

    property var app
    readonly property var deck: app ? app.flashcards : null

    objectName: "dueCardsLink"
    visible: deck !== null
    flat: true
    focusPolicy: Qt.NoFocus
    font.pixelSize: 15
    text: !deck ? ""
          : !deck.available ? qsTr("Flashcards are off")
          : deck.cardCount === 0 ? qsTr("Flashcards: add words to study")
          : deck.dueCount === 1 ? qsTr("1 card due")
          : qsTr("%1 cards due").arg(deck.dueCount)
    Material.foreground: deck && deck.dueCount > 0 ? Theme.plum : Theme.muted
    onClicked: app.showStudy()

    // Cards fall due as time passes, not only when something is rated.
    Timer {
        interval: 60000
        repeat: true
        running: link.visible && link.deck !== null
        onTriggered: link.deck.refresh()
    }
}
