import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A review session, all by keyboard: Space shows the answer, 1-4 rate it
// (Again, Hard, Good, Easy), P says the word, Esc ends the session. Every rating is saved
// before the next card shows.
Page {
    id: page

    objectName: "reviewPage"
    title: qsTr("Review")

    property var app
    readonly property var deck: app.flashcards
    readonly property var card: deck ? deck.currentCard : ({})
    readonly property bool hasCard: card !== undefined && card.id !== undefined
    property bool answerShown: false
    property var intervals: []

    readonly property bool trad: app.useTraditional
    readonly property string word: hasCard ? Theme.headword(card, trad) : ""
    readonly property string otherWord: hasCard ? Theme.otherHeadword(card, trad) : ""

    function showAnswer() {
        if (!hasCard || answerShown)
            return
        intervals = deck.intervalLabels()
        answerShown = true
        if (card.recall)
            sayCard()
    }

    // With the sound setting on: a recognition card says its word as it
    // shows, a recall card with its answer (before, it would give it away).
    // (`card` itself is read: `hasCard` may not have followed it yet.)
    function sayCard() {
        // Asked even when speech is off here: the speaker reports why.
        if (card && card.id !== undefined && deck.cardAudio && typeof speech !== "undefined" && speech !== null)
            speech.say(card.pinyin)
    }
    onCardChanged: {
        if (card && !card.recall)
            sayCard()
    }

    function rate(rating) {
        if (!hasCard || !answerShown)
            return
        if (deck.rate(rating))
            answerShown = false
    }

    // The queue is read as the page is made, so its first frame shows a card.
    Component.onCompleted: deck.startSession()
    StackView.onActivated: {
        keys.forceActiveFocus()
        app.pageShown(page)
    }
    StackView.onRemoved: deck.endSession()

    background: Rectangle { color: Theme.paper }

    Item {
        id: keys
        anchors.fill: parent
        focus: true
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (page.answerShown && event.key !== Qt.Key_Space)
                    page.rate(3)
                else
                    page.showAnswer()
                event.accepted = true
            } else if (event.key === Qt.Key_P && page.answerShown) {
                cardSpeaker.play()
                event.accepted = true
            } else if (event.key >= Qt.Key_1 && event.key <= Qt.Key_4) {
                page.rate(event.key - Qt.Key_0)
                event.accepted = true
            }
        }
    }

    Label {
        objectName: "remainingLabel"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        visible: page.hasCard
        text: qsTr("%1 left").arg(page.deck ? page.deck.sessionRemaining : 0)
        color: Theme.muted
        font.pixelSize: 13
    }

    // The card: front always, back once shown.
    ColumnLayout {
        visible: page.hasCard
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: ratingBar.top
        anchors.margins: 24
        spacing: 14

        Item { Layout.fillHeight: true }

        Label {
            objectName: "cardFront"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.hasCard ? (page.card.recall ? Theme.englishText(page.card.english) : page.word) : ""
            font.family: Theme.cjkFamily(page.trad)
            font.pixelSize: page.hasCard && page.card.recall ? 22 : 64
            color: Theme.ink
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            visible: !page.answerShown
            text: page.hasCard && page.card.recall ? qsTr("Which word is it?") : qsTr("Its reading and meaning?")
            color: Theme.faint
            font.pixelSize: 14
        }

        Rectangle {
            visible: page.answerShown
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }

        ColumnLayout {
            objectName: "cardBack"
            visible: page.answerShown
            Layout.fillWidth: true
            spacing: 10

            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                visible: page.hasCard && page.card.recall
                text: page.word + (page.otherWord.length > 0 ? "  " + page.otherWord : "")
                font.family: Theme.cjkFamily(page.trad)
                font.pixelSize: 56
                color: Theme.ink
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Label {
                    objectName: "cardPinyin"
                    anchors.verticalCenter: parent.verticalCenter
                    // Never cut by the window: a long reading wraps beside the speaker.
                    width: Math.min(implicitWidth, page.width - 48 - cardSpeaker.width - 8)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: page.hasCard ? Theme.pinyinHtml(page.card.pinyin, page.card.toneNums, page.app.toneColors) : ""
                    textFormat: Text.StyledText
                    font.pixelSize: 26
                    color: Theme.plum
                }
                SpeakerButton {
                    id: cardSpeaker
                    anchors.verticalCenter: parent.verticalCenter
                    pinyin: page.hasCard ? page.card.pinyin : ""
                }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: page.hasCard && !page.card.recall
                text: page.hasCard ? Theme.englishText(page.card.english) : ""
                font.pixelSize: 18
                color: Theme.ink
            }
        }

        Item { Layout.fillHeight: true }
    }

    // Show the answer, then the four ratings with when each brings the card back.
    RowLayout {
        id: ratingBar
        visible: page.hasCard
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8

        Button {
            objectName: "showAnswerButton"
            visible: !page.answerShown
            Layout.fillWidth: true
            focusPolicy: Qt.NoFocus
            highlighted: true
            text: qsTr("Show answer (Space)")
            onClicked: page.showAnswer()
        }
        Repeater {
            model: page.answerShown ? [qsTr("Again"), qsTr("Hard"), qsTr("Good"), qsTr("Easy")] : []
            Button {
                required property string modelData
                required property int index
                Layout.fillWidth: true
                focusPolicy: Qt.NoFocus
                highlighted: index === 2
                // As written: in capitals "10m" (minutes) would read as months.
                font.capitalization: Font.MixedCase
                text: (index + 1) + " " + modelData
                      + (page.intervals.length > index ? "\n" + page.intervals[index] : "")
                onClicked: page.rate(index + 1)
            }
        }
    }

    // Nothing (left) to review.
    ColumnLayout {
        objectName: "sessionDone"
        anchors.centerIn: parent
        width: parent.width - 64
        visible: !page.hasCard
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "\u2713"
            font.pixelSize: 56
            color: Theme.blossomStrong
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.deck && page.deck.sessionReviewed > 0
                  ? qsTr("Done: %1 reviewed").arg(page.deck.sessionReviewed)
                  : qsTr("No cards due")
            font.pixelSize: 18
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Esc goes back.")
            font.pixelSize: 14
            color: Theme.muted
        }
    }
}
