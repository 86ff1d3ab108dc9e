import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Example sentences that use the word as a word (from Tatoeba), shortest
// first: the word highlighted, the English below, pinyin on demand (the
// "Pinyin" switch, or a tap on one sentence) joined by word as textbooks
// write it and in tone colours when they are on, each with its Tatoeba
// number. "More" brings the rest, a page at a time.
ColumnLayout {
    id: section

    property var feed
    property bool showAllPinyin: false
    // The five tone colours, or null when tone colours are off.
    property var toneColors: null

    visible: feed && feed.sentences.length > 0
    spacing: 8

    // The sentences whose pinyin the user showed, by their place in the list:
    // kept when "More" rebuilds the rows, forgotten for the next word.
    property var pinyinShownAt: ({})
    property int pinyinWordsKey: -1

    function pinyinShown(index) {
        return feed !== null && feed !== undefined && pinyinWordsKey === feed.wordsKey
                && pinyinShownAt[index] === true
    }

    function togglePinyin(index) {
        var shown = pinyinWordsKey === feed.wordsKey ? Object.assign({}, pinyinShownAt) : {}
        shown[index] = !pinyinShown(index)
        pinyinWordsKey = feed.wordsKey
        pinyinShownAt = shown
    }

    // Styled text of the sentence with each place of the word in bold colour.
    function highlighted(sentence) {
        var text = String(sentence.chinese)
        var marks = Array.isArray(sentence.marks) ? sentence.marks.slice() : []
        marks.sort(function (a, b) { return a[0] - b[0] })
        var out = ""
        var pos = 0
        for (var i = 0; i < marks.length; ++i) {
            var start = marks[i][0], length = marks[i][1]
            if (typeof start !== "number" || typeof length !== "number" || start < pos
                    || length <= 0 || start + length > text.length)
                continue
            out += Theme.escapeHtml(text.substring(pos, start))
            out += "<b><font color=\"" + Theme.link + "\">"
                    + Theme.escapeHtml(text.substring(start, start + length)) + "</font></b>"
            pos = start + length
        }
        return out + Theme.escapeHtml(text.substring(pos))
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10
        Label {
            Layout.fillWidth: true
            text: qsTr("EXAMPLES")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.letterSpacing: 1
            color: Theme.plumLight
        }
        Switch {
            objectName: "sentencePinyinSwitch"
            text: qsTr("Pinyin")
            font.pixelSize: 13
            checked: section.showAllPinyin
            onToggled: section.showAllPinyin = checked
            focusPolicy: Qt.NoFocus
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: -8
        height: 1
        color: Theme.divider
    }

    Rectangle {
        Layout.fillWidth: true
        radius: 12
        color: Theme.card
        border.color: Theme.divider
        implicitHeight: sentenceColumn.implicitHeight
        clip: true

        ColumnLayout {
            id: sentenceColumn
            width: parent.width
            spacing: 0

            // The rows in a positioner: a layout would arrange a removed row
            // (deleted before its next polish) when the card is resized.
            Column {
                id: sentenceRows
                Layout.fillWidth: true
                Repeater {
                    model: section.feed ? section.feed.sentences : []

                    ItemDelegate {
                        id: sentenceRow
                        required property var modelData
                        required property int index
                        readonly property bool pinyinShown: section.pinyinShown(index)

                        objectName: "sentence"
                        width: sentenceRows.width
                        focusPolicy: Qt.NoFocus
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 10
                        bottomPadding: 10
                        onClicked: section.togglePinyin(index)

                        background: Rectangle {
                            color: sentenceRow.pressed ? Theme.blossom : "transparent"
                            Rectangle {
                                visible: sentenceRow.index > 0
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.leftMargin: 16
                                height: 1
                                color: Theme.divider
                            }
                        }

                        contentItem: ColumnLayout {
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Label {
                                    objectName: "sentenceChinese"
                                    Layout.fillWidth: true
                                    text: section.highlighted(sentenceRow.modelData)
                                    textFormat: Text.StyledText
                                    wrapMode: Text.Wrap
                                    font.family: Theme.cjkFamily(false)
                                    font.pixelSize: 19
                                    color: Theme.ink
                                }
                                SpeakerButton {
                                    objectName: "sentenceSpeaker"
                                    Layout.alignment: Qt.AlignTop
                                    pinyin: String(sentenceRow.modelData.pinyin || "")
                                }
                            }
                            Label {
                                objectName: "sentencePinyin"
                                Layout.fillWidth: true
                                visible: section.showAllPinyin || sentenceRow.pinyinShown
                                // Made only once shown; the spaced reading marks the syllables.
                                text: visible ? Theme.sentencePinyinHtml(
                                                    sentenceRow.modelData.pinyinWords || sentenceRow.modelData.pinyin || "",
                                                    sentenceRow.modelData.pinyin || "", section.toneColors)
                                              : ""
                                textFormat: Text.StyledText
                                wrapMode: Text.Wrap
                                font.pixelSize: 14
                                color: Theme.plum
                            }
                            Label {
                                objectName: "sentenceEnglish"
                                Layout.fillWidth: true
                                text: sentenceRow.modelData.english
                                wrapMode: Text.Wrap
                                font.pixelSize: 15
                                color: "#4d3c47"
                            }
                            Label {
                                objectName: "sentenceSource"
                                text: "Tatoeba #" + sentenceRow.modelData.tatoebaId
                                font.pixelSize: 11
                                color: Theme.faint
                                ToolTip.visible: sourceHover.hovered
                                ToolTip.text: String(sentenceRow.modelData.attribution || "")
                                ToolTip.delay: 600
                                HoverHandler { id: sourceHover }
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "moreSentences"
                Layout.alignment: Qt.AlignHCenter
                visible: section.feed && section.feed.hasMore
                enabled: section.feed && !section.feed.loadingMore
                flat: true
                text: section.feed ? qsTr("More (%1)").arg(section.feed.sentenceCount - section.feed.sentences.length) : ""
                onClicked: section.feed.loadMore()
            }
        }
    }
}
