import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Flashcards: what is due, the way into a review session and the
// statistics; below, the words going out to Anki or coming in from a list.
Page {
    id: page

    objectName: "studyPage"
    title: qsTr("Study")

    property var app
    readonly property var deck: app.flashcards
    readonly property bool usable: deck !== null && deck.available
    // The HSK list the settings choose (3 = HSK 3.0, 2 = HSK 2.0), as the
    // badges and the HSK page follow it.
    readonly property int hskList: typeof hskChoice !== "undefined" && hskChoice !== null ? hskChoice.list
                                   : typeof wordExtras !== "undefined" && wordExtras !== null ? wordExtras.chosenList
                                   : 3
    property var hskDecks: []
    onHskListChanged: readDecks()

    function readDecks() {
        hskDecks = usable ? deck.hskDecks(hskList) : []
    }

    // HSK 3.0's last level is its 7-9 band.
    function deckName(level) {
        return hskList === 3 && level === 7 ? qsTr("HSK 7–9") : qsTr("HSK %1").arg(level)
    }

    function review() {
        if (usable && deck.dueCount > 0)
            app.showReview()
    }

    StackView.onActivated: {
        if (deck)
            deck.refresh()
        // What the last tap added is old news once a session has used the cards.
        addedLabel.text = ""
        // After the first frame: the decks read every HSK word.
        Qt.callLater(readDecks)
        flick.forceActiveFocus()
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onReturnPressed: page.review()
        Keys.onEnterPressed: page.review()

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Label {
                objectName: "studyOffMessage"
                visible: !page.usable
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Theme.link
                text: page.deck ? qsTr("Flashcards are off: %1").arg(page.deck.reason)
                                : qsTr("Flashcards are off.")
            }

            Label {
                objectName: "dueLabel"
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                text: page.usable ? (page.deck.dueCount === 1 ? qsTr("1 card due")
                                                              : qsTr("%1 cards due").arg(page.deck.dueCount)) : ""
                font.pixelSize: 28
                color: Theme.plum
            }
            Label {
                objectName: "countsLabel"
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                text: page.usable ? qsTr("%1 cards: %2 new, %3 learning, %4 learned")
                                        .arg(page.deck.cardCount).arg(page.deck.newCount)
                                        .arg(page.deck.learningCount).arg(page.deck.reviewCount) : ""
                color: Theme.muted
                font.pixelSize: 14
            }
            Label {
                objectName: "buriedLabel"
                visible: page.usable && (page.deck.buriedCount > 0 || page.deck.suspendedCount > 0)
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: {
                    if (!page.usable)
                        return ""
                    var parts = []
                    if (page.deck.buriedCount > 0)
                        parts.push((page.deck.buriedCount === 1 ? qsTr("1 card waits until tomorrow, after its word's other card")
                                                                  : qsTr("%1 cards wait until tomorrow, after their word's other card").arg(page.deck.buriedCount)))
                    if (page.deck.suspendedCount > 0)
                        parts.push(qsTr("%1 suspended").arg(page.deck.suspendedCount))
                    return parts.join(" · ")
                }
                color: Theme.muted
                font.pixelSize: 13
            }
            RowLayout {
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                spacing: 10
                Button {
                    objectName: "reviewButton"
                    highlighted: true
                    enabled: page.usable && page.deck.dueCount > 0
                    text: qsTr("Review (Enter)")
                    onClicked: page.review()
                }
                Button {
                    text: qsTr("Statistics")
                    onClicked: page.app.showStats()
                }
            }
            RowLayout {
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                spacing: 10
                Button {
                    objectName: "browseCardsButton"
                    text: qsTr("Browse cards")
                    onClicked: page.app.showCards()
                }
                Button {
                    objectName: "toneDrillButton"
                    text: page.usable && page.deck.toneDueCount > 0
                          ? qsTr("Tone drill (%1)").arg(page.deck.toneDueCount) : qsTr("Tone drill")
                    enabled: page.usable && page.deck.cardCount > 0
                    onClicked: page.app.showToneDrill()
                }
            }
            Switch {
                objectName: "cardAudioSwitch"
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Cards say their word")
                checked: page.usable && page.deck.cardAudio
                onToggled: page.deck.cardAudio = checked
            }
            Button {
                objectName: "addFavouritesButton"
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: qsTr("Add all favourites to the flashcards")
                onClicked: {
                    var added = page.deck.addFavourites()
                    addedLabel.text = added === 1 ? qsTr("1 card added") : qsTr("%1 cards added").arg(added)
                    page.readDecks()
                }
            }
            Label {
                id: addedLabel
                objectName: "addedLabel"
                Layout.alignment: Qt.AlignHCenter
                visible: text.length > 0
                color: Theme.muted
            }

            // One-tap decks: a level's words join the cards.
            TransferSection {
                objectName: "hskDecksHeader"
                visible: page.hskDecks.length > 0
                text: page.hskList === 2 ? qsTr("HSK DECKS · HSK 2.0") : qsTr("HSK DECKS · HSK 3.0")
            }
            Flow {
                visible: page.hskDecks.length > 0
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: page.hskDecks
                    Button {
                        required property var modelData
                        objectName: "hskDeck" + modelData.level
                        flat: true
                        enabled: modelData.studying < modelData.words
                        text: qsTr("%1 · %2/%3").arg(page.deckName(modelData.level)).arg(modelData.studying).arg(modelData.words)
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: qsTr("Study the words of %1").arg(page.deckName(modelData.level))
                        onClicked: {
                            var added = page.deck.addHskLevel(modelData.level, page.hskList)
                            // A failure is the banner's to tell (the deck's problem).
                            addedLabel.text = added < 0 ? ""
                                            : added === 1 ? qsTr("%1: 1 word added").arg(page.deckName(modelData.level))
                                                          : qsTr("%1: %2 words added").arg(page.deckName(modelData.level)).arg(added)
                            page.readDecks()
                        }
                    }
                }
            }

            // Export and import come in after the page's first frame.
            Loader {
                objectName: "transferLoader"
                Layout.fillWidth: true
                asynchronous: true
                sourceComponent: StudyTransfer { deck: page.deck }
            }
        }
    }
}
