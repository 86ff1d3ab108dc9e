import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The tone drill: the word is said (espeak-ng), the learner picks each
// syllable's tone as the dictionary writes it, and the answer is rated on
// the word's tone card (all right: Good, else Again). Keys: 1-4 the tones,
// 5 or 0 the neutral tone, Backspace takes one back, Enter checks and goes
// on, P says the word again, Esc ends the drill.
Page {
    id: page

    objectName: "toneDrillPage"
    title: qsTr("Tone drill")

    property var app
    readonly property var deck: app.flashcards
    readonly property var speaker: typeof speech !== "undefined" ? speech : null
    readonly property bool canSpeak: speaker !== null && speaker.available
    // The card on screen: kept after its answer (the session has moved on)
    // until the learner goes on.
    property var shown: ({})
    readonly property bool hasCard: shown !== undefined && shown.id !== undefined
    property var picks: []
    property var result: null
    // One tone per spoken syllable (no commas or Latin letters).
    readonly property var expected: hasCard && shown.drillTones ? String(shown.drillTones).split(",").map(Number) : []
    readonly property bool trad: app.useTraditional

    readonly property var toneNames: [qsTr("1st ˉ"), qsTr("2nd ˊ"), qsTr("3rd ˇ"), qsTr("4th ˋ"), qsTr("neutral ·")]

    function say() {
        if (hasCard && canSpeak)
            speaker.say(shown.pinyin)
    }

    function takeNext() {
        result = null
        picks = []
        shown = deck.currentCard
        say()
    }

    function pick(tone) {
        if (!hasCard || result !== null || picks.length >= expected.length)
            return
        picks = picks.concat([tone])
    }

    function takeBack() {
        if (result === null && picks.length > 0)
            picks = picks.slice(0, picks.length - 1)
    }

    function check() {
        if (!hasCard || result !== null || picks.length !== expected.length)
            return
        var answer = deck.answerTones(picks.join(","))
        if (answer.ok)
            result = answer
    }

    function enter() {
        if (result !== null)
            takeNext()
        else
            check()
    }

    Component.onCompleted: {
        deck.startToneSession()
        takeNext()
    }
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
            if (event.key >= Qt.Key_1 && event.key <= Qt.Key_5) {
                page.pick(event.key - Qt.Key_0)
            } else if (event.key === Qt.Key_0) {
                page.pick(5)
            } else if (event.key === Qt.Key_Backspace) {
                page.takeBack()
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                page.enter()
            } else if (event.key === Qt.Key_P) {
                page.say()
            } else {
                return
            }
            event.accepted = true
        }
    }

    Label {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        visible: page.hasCard
        text: qsTr("%1 left").arg(page.deck ? page.deck.sessionRemaining : 0)
        color: Theme.muted
        font.pixelSize: 13
    }

    ColumnLayout {
        visible: page.hasCard
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Item { Layout.fillHeight: true }

        Button {
            objectName: "toneListenButton"
            Layout.alignment: Qt.AlignHCenter
            focusPolicy: Qt.NoFocus
            enabled: page.canSpeak
            text: qsTr("Listen again (P)")
            onClicked: page.say()
        }
        // Without speech the characters are the prompt: reading, not hearing.
        Label {
            objectName: "toneNoSpeech"
            visible: !page.canSpeak
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.link
            text: page.speaker ? qsTr("No sound (%1): pick the tones of the word shown.").arg(page.speaker.unavailableReason)
                               : qsTr("No sound: pick the tones of the word shown.")
        }
        Label {
            objectName: "toneWord"
            visible: page.result !== null || !page.canSpeak
            Layout.alignment: Qt.AlignHCenter
            text: page.hasCard ? Theme.headword(page.shown, page.trad) : ""
            font.family: Theme.cjkFamily(page.trad)
            font.pixelSize: 56
            color: Theme.ink
        }
        Label {
            objectName: "toneAnswerPinyin"
            visible: page.result !== null
            Layout.alignment: Qt.AlignHCenter
            // Never cut by the window: a long reading wraps.
            Layout.maximumWidth: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: page.hasCard ? Theme.pinyinHtml(page.shown.pinyin, page.shown.toneNums, page.app.toneColors) : ""
            textFormat: Text.StyledText
            font.pixelSize: 24
            color: Theme.plum
        }
        Label {
            visible: page.result !== null
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: page.hasCard ? Theme.englishText(page.shown.english) : ""
            color: Theme.muted
        }

        // One slot per syllable: the tone picked, and after checking whether it was right.
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            Repeater {
                model: page.expected.length
                Rectangle {
                    required property int index
                    readonly property bool picked: index < page.picks.length
                    readonly property bool correct: picked && page.picks[index] === page.expected[index]
                    width: 64
                    height: 64
                    radius: 8
                    color: page.result === null ? Theme.card : (correct ? "#e3f3e0" : "#fbe3e6")
                    border.color: index === page.picks.length && page.result === null ? Theme.plum : Theme.divider
                    border.width: 2
                    Label {
                        anchors.centerIn: parent
                        text: parent.picked ? String(page.picks[parent.index] === 5 ? "·" : page.picks[parent.index]) : ""
                        font.pixelSize: 28
                        color: Theme.ink
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: parent.bottom
                        anchors.topMargin: 2
                        visible: page.result !== null && !parent.correct
                        text: page.expected[parent.index] === 5 ? "·" : String(page.expected[parent.index])
                        color: Theme.link
                        font.pixelSize: 14
                    }
                }
            }
        }

        Label {
            objectName: "toneResult"
            visible: page.result !== null
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            text: page.result === null ? "" : (page.result.right ? qsTr("Right") : qsTr("Not quite"))
            font.pixelSize: 20
            color: page.result !== null && page.result.right ? Theme.plum : Theme.link
        }

        Item { Layout.fillHeight: true }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            visible: page.result === null
            Repeater {
                model: 5
                Button {
                    required property int index
                    objectName: "toneButton" + (index + 1)
                    focusPolicy: Qt.NoFocus
                    enabled: page.picks.length < page.expected.length
                    text: (index === 4 ? "0" : String(index + 1)) + "  " + page.toneNames[index]
                    onClicked: page.pick(index + 1)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                visible: page.result === null
                focusPolicy: Qt.NoFocus
                enabled: page.picks.length > 0
                text: qsTr("Back (⌫)")
                onClicked: page.takeBack()
            }
            Button {
                objectName: "toneCheckButton"
                Layout.fillWidth: true
                focusPolicy: Qt.NoFocus
                highlighted: true
                enabled: page.result !== null || page.picks.length === page.expected.length
                text: page.result === null ? qsTr("Check (Enter)") : qsTr("Next (Enter)")
                onClicked: page.enter()
            }
        }
    }

    // Nothing (left) to drill.
    ColumnLayout {
        objectName: "toneDrillDone"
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
                  ? (page.deck.sessionReviewed === 1 ? qsTr("Done: 1 answer")
                                                      : qsTr("Done: %1 answers").arg(page.deck.sessionReviewed))
                  : qsTr("No tone cards due")
            font.pixelSize: 18
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.deck && page.deck.sessionReviewed > 0
                  ? qsTr("Tone accuracy is on the Statistics page. Esc goes back.")
                  : qsTr("A word reviewed today comes to the drill tomorrow, so its card does not give the tones away. Esc goes back.")
            font.pixelSize: 14
            color: Theme.muted
        }
    }
}
