import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A word on the word page (a measure word or a character): its characters,
// pinyin and meaning; a tap follows it. `detailsPage` is the page it is on.
ItemDelegate {
    id: wordRow
    property Item detailsPage
    property string word
    property string pinyinHtml
    property string readingNote
    property string english
    property bool big: false
    property bool trad: false
    // Non-empty: a speaker button plays it.
    property string speakPinyin

    // Tab reaches each row; Enter or Space opens its word.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onActiveFocusChanged: if (activeFocus) {
        detailsPage.ensureVisible(wordRow)
        detailsPage.app.logFocus(word)
    }
    background: Rectangle {
        color: wordRow.pressed ? Theme.blossomStrong : wordRow.activeFocus ? Theme.blossom
                                                     : wordRow.hovered ? "#fcf0f5" : "transparent"
    }
    Accessible.name: word + " " + pinyinLabel.text.replace(/<[^>]*>/g, "") + " " + readingNote + ", " + english
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8

    contentItem: RowLayout {
        spacing: 14
        Label {
            text: wordRow.word
            font.family: Theme.cjkFamily(wordRow.trad)
            font.pixelSize: wordRow.big ? 34 : 26
            color: Theme.ink
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                spacing: 8
                Label {
                    id: pinyinLabel
                    objectName: "rowPinyin"
                    text: wordRow.pinyinHtml
                    textFormat: Text.StyledText
                    font.pixelSize: 16
                    color: Theme.plum
                }
                Label {
                    objectName: "readingNote"
                    visible: wordRow.readingNote.length > 0
                    text: wordRow.readingNote
                    font.pixelSize: 13
                    color: Theme.muted
                }
            }
            Label {
                Layout.fillWidth: true
                text: wordRow.english.length > 0 ? wordRow.english : "—"
                font.pixelSize: 14
                color: "#4d3c47"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Label.ElideRight
            }
        }
        SpeakerButton {
            visible: wordRow.speakPinyin.length > 0
            pinyin: wordRow.speakPinyin
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            text: "\u203a"
            font.pixelSize: 22
            color: Theme.faint
        }
    }
}
