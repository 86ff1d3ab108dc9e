import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// One dictionary entry in a list: the word in the preferred script (the
// other form beside it when different), its pinyin and up to two lines of
// English. The row's object belongs to the model; nothing of it is kept.
//
// A new result list makes a new set of rows on every keystroke, so a row is
// kept light: plain Text items placed by anchors (no layouts, no Labels),
// and the parts few rows show (the HSK badge, the remove button) made only
// where they are shown.
ItemDelegate {
    id: row

    required property var object
    required property int index
    property bool current: false
    property bool removable: false
    property string removeText: qsTr("Remove from favourites")

    signal removeClicked()

    readonly property bool trad: settings.useTraditional
    readonly property string word: row.object ? Theme.headword(row.object, trad) : ""
    readonly property string otherWord: row.object ? Theme.otherHeadword(row.object, trad) : ""
    readonly property string preview: row.object ? Theme.previewText(row.object.english, row.trad) : ""

    // What a search row matched, in the reader's words; favourites have no kind.
    function kindName(kind) {
        switch (kind) {
        case "english": return qsTr("English")
        case "pinyin": return qsTr("pinyin")
        case "characters": return qsTr("characters")
        case "measure word": return qsTr("measure word")
        case "sentence": return qsTr("word of the sentence")
        }
        return kind
    }

    leftPadding: 16
    rightPadding: removable ? 4 : 16
    topPadding: 9
    bottomPadding: 9
    focusPolicy: Qt.NoFocus
    Accessible.name: row.object ? row.word + " " + Theme.wordPinyin(row.object.pinyin) + ", " + row.preview : ""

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

    contentItem: Item {
        id: content
        implicitHeight: englishText.y + englishText.height

        // The first line: word 〔other form〕 pinyin ... kind [HSK n] [✕]; the
        // smaller texts sit on the word's baseline. The pinyin is never cut:
        // the other form gives way first, then the pinyin takes a line of its
        // own under the word, and the English below is what gets shortened.
        readonly property real firstLineEnd: (kindText.visible ? kindText.x : badge.x) - 8
        readonly property real pinyinNeeds: pinyinText.implicitWidth + 8
        readonly property bool pinyinInline: wordText.width + pinyinNeeds <= firstLineEnd
        readonly property real otherRoom: firstLineEnd - wordText.width - 8 - (pinyinInline ? pinyinNeeds : 0)

        // The word takes the first line up to the kind of match; a longer
        // one goes on to a second line rather than being cut.
        Text {
            id: wordText
            objectName: "entryWord"
            width: Math.min(implicitWidth, content.firstLineEnd)
            text: row.word
            font.family: Theme.cjkFamily(row.trad)
            font.pixelSize: 23
            color: Theme.ink
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            id: otherText
            anchors.left: wordText.right
            anchors.leftMargin: 8
            anchors.baseline: wordText.baseline
            // Shown whole or not at all: a cut form says little.
            readonly property bool shown: row.otherWord.length > 0 && content.otherRoom >= implicitWidth
            width: shown ? implicitWidth : 0
            visible: shown
            text: row.otherWord.length > 0 ? "\u3014" + row.otherWord + "\u3015" : ""
            font.family: Theme.cjkFamily(!row.trad)
            font.pixelSize: 15
            color: Theme.muted
            elide: Text.ElideRight
        }
        Text {
            id: pinyinText
            objectName: "entryPinyin"
            x: !content.pinyinInline ? 0 : otherText.shown ? otherText.x + otherText.width + 8
                                                          : wordText.width + 8
            y: content.pinyinInline ? wordText.baselineOffset - baselineOffset : wordText.height
            width: content.pinyinInline ? implicitWidth : content.width
            text: row.object ? Theme.pinyinHtml(row.object.pinyin, row.object.toneNums,
                                                settings.toneColorsEnabled
                                                ? [settings.tone1Color, settings.tone2Color, settings.tone3Color,
                                                   settings.tone4Color, settings.tone5Color]
                                                : null) : ""
            textFormat: Text.StyledText
            font.family: row.font.family
            font.pixelSize: 16
            color: Theme.plum
            wrapMode: Text.Wrap
        }
        Text {
            id: kindText
            objectName: "matchKind"
            readonly property string kind: row.object && row.object.matchKind ? String(row.object.matchKind) : ""
            anchors.right: badge.left
            anchors.rightMargin: badge.item ? 8 : 0
            anchors.baseline: wordText.baseline
            visible: kind.length > 0
            text: kind.length > 0 ? row.kindName(kind) : ""
            font.family: row.font.family
            font.pixelSize: 11
            color: Theme.muted
        }
        Loader {
            id: badge
            readonly property int level: typeof wordExtras !== "undefined" && wordExtras && wordExtras.hskReady
                                         && row.object ? wordExtras.hskLevel(row.object.wordsKey) : 0
            anchors.right: removeLoader.left
            anchors.rightMargin: removeLoader.item ? 4 : 0
            anchors.verticalCenter: wordText.verticalCenter
            active: level >= 1 && level <= 6
            sourceComponent: HskBadge {
                objectName: "hskBadge"
                level: badge.level
            }
        }
        Loader {
            id: removeLoader
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            active: row.removable
            sourceComponent: ToolButton {
                text: "\u2715"
                font.pixelSize: 16
                focusPolicy: Qt.NoFocus
                Material.foreground: Theme.muted
                onClicked: row.removeClicked()
                Accessible.name: qsTr("Remove %1").arg(row.word)
                ToolTip.visible: hovered
                ToolTip.text: row.removeText
                ToolTip.delay: 600
            }
        }

        Text {
            id: englishText
            objectName: "entryEnglish"
            anchors.top: content.pinyinInline ? wordText.bottom : pinyinText.bottom
            anchors.topMargin: 1
            anchors.left: parent.left
            anchors.right: removeLoader.item ? removeLoader.left : parent.right
            text: row.preview
            font.family: row.font.family
            font.pixelSize: 14
            color: "#4d3c47"
            wrapMode: Text.Wrap
            // One line when the pinyin took one: rows stay of a size.
            maximumLineCount: content.pinyinInline ? 2 : 1
            elide: Text.ElideRight
            lineHeight: 1.1
        }
    }
}
