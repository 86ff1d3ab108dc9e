import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// One dictionary entry in a list: the word in the preferred script (the
// other form beside it when different), its pinyin and up to two lines of
// English. The row's object belongs to the model; nothing of it is kept.
ItemDelegate {
    id: row

    required property var object
    required property int index
    property bool current: false
    property bool removable: false
    property string removeText: qsTr("Remove from favourites")

    signal removeClicked()

    readonly property bool trad: settings.useTraditional
    readonly property var toneColors: settings.toneColorsEnabled
                                      ? [settings.tone1Color, settings.tone2Color, settings.tone3Color,
                                         settings.tone4Color, settings.tone5Color]
                                      : null
    readonly property string word: row.object ? Theme.headword(row.object, trad) : ""
    readonly property string otherWord: row.object ? Theme.otherHeadword(row.object, trad) : ""

    leftPadding: 16
    rightPadding: removable ? 4 : 16
    topPadding: 9
    bottomPadding: 9
    focusPolicy: Qt.NoFocus
    Accessible.name: row.object ? row.word + " " + row.object.pinyin + ", " + Theme.previewText(row.object.english, row.trad) : ""

    background: Rectangle {
        color: row.pressed ? Theme.blossomStrong
                           : row.current ? Theme.blossom
                                         : row.hovered ? "#fcf0f5" : Theme.card
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 3
            color: Theme.plumLight
            visible: row.current
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            height: 1
            color: Theme.divider
        }
    }

    contentItem: RowLayout {
        spacing: 4

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    id: wordLabel
                    text: row.word
                    font.family: Theme.cjkFamily(row.trad)
                    font.pixelSize: 23
                    color: Theme.ink
                    elide: Label.ElideRight
                    Layout.maximumWidth: row.availableWidth * 0.62
                }
                Label {
                    visible: row.otherWord.length > 0
                    text: "\u3014" + row.otherWord + "\u3015"
                    font.family: Theme.cjkFamily(!row.trad)
                    font.pixelSize: 15
                    color: Theme.muted
                    elide: Label.ElideRight
                    Layout.maximumWidth: row.availableWidth * 0.3
                    Layout.alignment: Qt.AlignBaseline
                }
                Label {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBaseline
                    text: row.object ? Theme.pinyinHtml(row.object.pinyin, row.object.toneNums, row.toneColors) : ""
                    textFormat: Text.StyledText
                    font.pixelSize: 16
                    color: Theme.plum
                    elide: Label.ElideRight
                }
                // What a search row matched; favourites have no kind.
                Label {
                    objectName: "matchKind"
                    readonly property var names: ({
                        "english": qsTr("English"), "pinyin": qsTr("pinyin"),
                        "characters": qsTr("characters"), "measure word": qsTr("measure word"),
                        "sentence": qsTr("word of the sentence")
                    })
                    readonly property string kind: row.object && row.object.matchKind
                                                   ? String(row.object.matchKind) : ""
                    visible: kind.length > 0
                    text: names[kind] || kind
                    font.pixelSize: 11
                    color: Theme.muted
                    Layout.alignment: Qt.AlignBaseline
                }
                HskBadge {
                    objectName: "hskBadge"
                    level: typeof wordExtras !== "undefined" && wordExtras && wordExtras.hskReady && row.object
                           ? wordExtras.hskLevel(row.object.wordsKey) : 0
                    Layout.alignment: Qt.AlignVCenter
                }
            }

            Label {
                objectName: "entryEnglish"
                Layout.fillWidth: true
                text: row.object ? Theme.previewText(row.object.english, row.trad) : ""
                font.pixelSize: 14
                color: "#4d3c47"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Label.ElideRight
                lineHeight: 1.1
            }
        }

        ToolButton {
            visible: row.removable
            text: "\u2715"
            font.pixelSize: 16
            Material.foreground: Theme.muted
            onClicked: row.removeClicked()
            Accessible.name: qsTr("Remove %1").arg(row.word)
            ToolTip.visible: hovered
            ToolTip.text: row.removeText
            ToolTip.delay: 600
        }
    }
}
