import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// One entry in full: the word in both scripts, its pinyin, its meanings with
// the Chinese words they mention as links, other forms and readings, its
// measure words and its single characters. What the engine sends arrives
// after the page opens; until then the meanings come from the entry itself.
Page {
    id: page

    objectName: "detailsPage"

    property var app
    readonly property var entry: app.entry
    readonly property var info: app.detailInfo
    readonly property bool trad: settings.useTraditional
    readonly property var toneColors: app.toneColors
    readonly property string word: Theme.headword(entry, trad)
    readonly property string otherWord: Theme.otherHeadword(entry, trad)

    title: word

    // Where the page is scrolled to; kept by the app for Back.
    readonly property real scrollY: flick.contentY
    // A position to return to once the content is tall enough, until the
    // user scrolls or the details have had time to arrive.
    property real pendingY: -1

    // Re-asked whenever the favourites change, so the star never goes stale.
    readonly property bool favourite: {
        settings.favouritesList
        return entry ? settings.isFavourite(entry.wordsKey) : false
    }

    readonly property var definitions: {
        var list = []
        if (info && Array.isArray(info.english)) {
            for (var i = 0; i < info.english.length; ++i) {
                var d = info.english[i]
                if (d && typeof d.english === "string" && d.english.length > 0)
                    list.push({ text: d.english,
                                refs: Array.isArray(d.inlineChinese) ? d.inlineChinese.map(String) : [] })
            }
        } else if (entry) {
            Theme.definitionList(entry.english).forEach(function (text) {
                list.push({ text: text, refs: Theme.findReferences(text) })
            })
        }
        return list
    }

    readonly property string alsoWritten: info && info.chinese && typeof info.chinese.alsoWritten === "string"
                                          ? info.chinese.alsoWritten : ""
    // Other written forms as shown: a "traditional|simplified" form whose
    // preferred script is the headword itself (㕁 却 "variant of 卻|却" read
    // in simplified) shows its other script, so no line repeats the headword.
    readonly property string alsoWrittenShown: Theme.formsApartFrom(alsoWritten, word, trad)
    // Measure words: CC-CEDICT's, or where it gives none the HSK list's.
    readonly property bool listMeasureWordsShown: app.measureWords.length === 0
                                                 && extrasFeed.listMeasureWords.length > 0
    readonly property var shownMeasureWords: listMeasureWordsShown ? extrasFeed.listMeasureWords
                                                                   : app.measureWords
    readonly property string alsoPronounced: info && info.chinese && typeof info.chinese.alsoPronounced === "string"
                                             ? info.chinese.alsoPronounced : ""

    // The engine rebuilds the character list one record at a time, and
    // leaves the old one when it cannot pair characters with syllables:
    // show it only when it is complete and belongs to this entry.
    // The records are read through the repeater's rows (the model's get()
    // would hand them to the JavaScript engine to collect); this counts the
    // rows that exist.
    property int componentRows: 0
    readonly property bool componentsReady: {
        var n = componentRows
        if (dict.updatingCharacterComponents || !entry || entry.traditional.length < 2 || n !== entry.traditional.length)
            return false
        for (var i = 0; i < n; ++i) {
            var row = componentRepeater.itemAt(i)
            if (!row || !row.object || row.object.traditional !== entry.traditional.charAt(i))
                return false
        }
        return true
    }

    function toggleFavourite() {
        if (!entry)
            return
        if (favourite)
            app.removeFavourite(entry)
        else
            settings.addFavourite(entry.wordsKey, entry.traditional, entry.simplified,
                                  entry.pinyin, entry.toneNums, entry.english)
    }

    function copyWord() {
        clipboardHelper.text = word
        clipboardHelper.selectAll()
        clipboardHelper.copy()
        copiedTip.show(qsTr("Copied %1").arg(word), 1500)
    }

    function sayWord() {
        wordSpeaker.play()
    }

    function scrollBy(dy) {
        pendingY = -1
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY + dy))
    }

    function openLink(link) {
        var target = Theme.parseWordLink(link)
        if (target)
            app.followWord(target.word, target.pinyin)
    }

    // Keeps a row reached with Tab on screen.
    function ensureVisible(item) {
        var top = item.mapToItem(flick.contentItem, 0, 0).y
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 8)
        else if (top + item.height > flick.contentY + flick.height)
            flick.contentY = Math.min(flick.contentHeight - flick.height, top + item.height - flick.height + 8)
    }

    function scrollTo(y) {
        page.forceActiveFocus()
        pendingY = y > 0 ? y : -1
        flick.contentY = 0
        applyPendingY()
        if (pendingY >= 0)
            restoreTimer.restart()
    }

    function applyPendingY() {
        if (pendingY >= 0)
            flick.contentY = Math.max(0, Math.min(pendingY, flick.contentHeight - flick.height))
    }

    Timer {
        id: restoreTimer
        interval: 5000
        onTriggered: page.pendingY = -1
    }

    StackView.onActivated: {
        page.forceActiveFocus()
        app.pageShown(page)
    }
    Keys.onUpPressed: scrollBy(-60)
    Keys.onDownPressed: scrollBy(60)
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_PageDown || event.key === Qt.Key_Space) {
            scrollBy(flick.height * 0.9)
            event.accepted = true
        } else if (event.key === Qt.Key_PageUp) {
            scrollBy(-flick.height * 0.9)
            event.accepted = true
        } else if (event.key === Qt.Key_Home) {
            pendingY = -1
            flick.contentY = 0
            event.accepted = true
        } else if (event.key === Qt.Key_End) {
            scrollBy(flick.contentHeight)
            event.accepted = true
        }
    }

    background: Rectangle { color: Theme.paper }

    TextEdit {
        id: clipboardHelper
        visible: false
    }

    WordExtrasFeed {
        id: extrasFeed
        wordsKey: page.entry ? page.entry.wordsKey : -1
    }

    Flickable {
        id: flick
        objectName: "detailsFlick"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        onContentHeightChanged: page.applyPendingY()
        onMovementStarted: page.pendingY = -1
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            // Readable line lengths on wide windows.
            width: Math.min(flick.width - 32, 760)
            x: (flick.width - width) / 2
            y: 16
            spacing: 8

            // The word itself.
            Card {
                implicitHeight: hero.implicitHeight + 28

                ColumnLayout {
                    id: hero
                    anchors.fill: parent
                    anchors.margins: 14
                    anchors.leftMargin: 18
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Label {
                            objectName: "headword"
                            Layout.fillWidth: true
                            text: page.word
                            font.family: Theme.cjkFamily(page.trad)
                            font.pixelSize: page.word.length <= 4 ? 60 : page.word.length <= 8 ? 42 : 30
                            color: Theme.ink
                            wrapMode: Text.Wrap
                        }

                        ToolButton {
                            objectName: "favouriteButton"
                            Layout.alignment: Qt.AlignTop
                            text: page.favourite ? "\u2605" : "\u2606"
                            font.pixelSize: 30
                            Material.foreground: page.favourite ? Theme.gold : Theme.faint
                            onClicked: page.toggleFavourite()
                            Accessible.name: page.favourite ? qsTr("Remove from favourites") : qsTr("Add to favourites")
                            ToolTip.visible: hovered
                            ToolTip.text: page.favourite ? qsTr("Remove from favourites (Ctrl+S)")
                                                         : qsTr("Add to favourites (Ctrl+S)")
                            ToolTip.delay: 600
                        }
                    }

                    // Left-aligned as one phrase: a layout that fills the width
                    // would share the spare room out between the two labels.
                    RowLayout {
                        visible: page.otherWord.length > 0
                        Layout.fillWidth: false
                        spacing: 10
                        Label {
                            objectName: "otherScriptLabel"
                            text: page.trad ? qsTr("Simplified") : qsTr("Traditional")
                            font.pixelSize: 13
                            color: Theme.muted
                            Layout.alignment: Qt.AlignBaseline
                        }
                        Label {
                            objectName: "otherWord"
                            text: page.otherWord
                            font.family: Theme.cjkFamily(!page.trad)
                            font.pixelSize: 32
                            color: "#5a4753"
                            Layout.alignment: Qt.AlignBaseline
                        }
                    }

                    // The pinyin and its actions on one line when both fit;
                    // else the actions go under it, so a joined word is
                    // never broken inside ("Zhōngguór / én"). A positioner,
                    // not a layout: the line it takes follows from its width.
                    Flow {
                        id: pinyinLine
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            id: pinyinLabel
                            objectName: "pinyin"
                            width: Math.min(implicitWidth, pinyinLine.width)
                            height: Math.max(implicitHeight, wordActions.height)
                            verticalAlignment: Text.AlignVCenter
                            text: page.entry ? Theme.pinyinHtml(page.entry.pinyin, page.entry.toneNums,
                                                                page.toneColors) : ""
                            textFormat: Text.StyledText
                            font.pixelSize: 24
                            color: Theme.plum
                            wrapMode: Text.Wrap
                        }
                        Row {
                            id: wordActions
                            spacing: 8
                            SpeakerButton {
                                id: wordSpeaker
                                objectName: "wordSpeaker"
                                anchors.verticalCenter: parent.verticalCenter
                                pinyin: page.entry ? page.entry.pinyin : ""
                            }
                            StudyButton {
                                anchors.verticalCenter: parent.verticalCenter
                                app: page.app
                                entry: page.entry
                            }
                            ToolButton {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Copy")
                                font.pixelSize: 13
                                Material.foreground: Theme.muted
                                onClicked: page.copyWord()
                                Accessible.name: qsTr("Copy %1").arg(page.word)
                                ToolTip {
                                    id: copiedTip
                                }
                            }
                        }
                    }

                    WordLevelLine {
                        feed: extrasFeed
                        onHskClicked: function (level) { page.app.showHsk(level) }
                    }
                }
            }

            SectionHeader {
                text: qsTr("MEANINGS")
            }

            Label {
                objectName: "partsOfSpeech"
                visible: extrasFeed.partsOfSpeech.length > 0
                Layout.fillWidth: true
                text: qsTr("%1 · from the HSK list").arg(extrasFeed.partsOfSpeech.join(", "))
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.italic: true
                color: Theme.muted
            }

            // Rows a Repeater makes and destroys sit in a positioner, never
            // directly in a layout: Qt 6.4's layouts keep a removed row until
            // their next polish, and a resize before that (a card appearing,
            // the window) arranges the row after it has been deleted.
            Column {
                id: definitionRows
                Layout.fillWidth: true
                visible: page.definitions.length > 0
                spacing: column.spacing
                Repeater {
                    model: page.definitions
                    RowLayout {
                        required property var modelData
                        required property int index
                        width: definitionRows.width
                        spacing: 10

                        Label {
                            text: (index + 1) + "."
                            font.pixelSize: 15
                            color: Theme.faint
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 22
                            horizontalAlignment: Text.AlignRight
                        }
                        LinkedText {
                            objectName: "definition"
                            Layout.fillWidth: true
                            html: Theme.linkedHtml(modelData.text, modelData.refs, page.trad, Theme.link, Theme.muted)
                            font.pixelSize: 17
                            color: Theme.ink
                            lineHeight: 1.15
                            onLinkActivated: function (link) { page.openLink(link) }
                            onActiveFocusChanged: if (activeFocus) page.ensureVisible(this)
                        }
                    }
                }
            }

            SectionHeader {
                visible: page.alsoWrittenShown.length > 0 || page.alsoPronounced.length > 0
                text: qsTr("ALSO")
            }

            GridLayout {
                Layout.fillWidth: true
                visible: page.alsoWrittenShown.length > 0 || page.alsoPronounced.length > 0
                columns: 2
                columnSpacing: 12
                rowSpacing: 6

                Label {
                    visible: page.alsoWrittenShown.length > 0
                    text: qsTr("Written")
                    color: Theme.muted
                    font.pixelSize: 14
                    Layout.alignment: Qt.AlignTop
                }
                LinkedText {
                    objectName: "alsoWrittenLinks"
                    visible: page.alsoWrittenShown.length > 0
                    Layout.fillWidth: true
                    html: Theme.linkedHtml(page.alsoWrittenShown, Theme.findReferences(page.alsoWrittenShown),
                                           page.trad, Theme.link, Theme.muted)
                    font.pixelSize: 17
                    onLinkActivated: function (link) { page.openLink(link) }
                    onActiveFocusChanged: if (activeFocus) page.ensureVisible(this)
                }
                Label {
                    visible: page.alsoPronounced.length > 0
                    text: qsTr("Pronounced")
                    color: Theme.muted
                    font.pixelSize: 14
                    Layout.alignment: Qt.AlignTop
                }
                Label {
                    visible: page.alsoPronounced.length > 0
                    Layout.fillWidth: true
                    text: page.alsoPronounced
                    wrapMode: Text.Wrap
                    font.pixelSize: 17
                    color: Theme.plum
                }
            }

            SectionHeader {
                visible: page.shownMeasureWords.length > 0
                text: qsTr("MEASURE WORDS")
            }

            Label {
                objectName: "listMeasureWordsNote"
                visible: page.listMeasureWordsShown
                Layout.fillWidth: true
                text: qsTr("From the HSK list: CC-CEDICT gives this word none.")
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.italic: true
                color: Theme.muted
            }

            Card {
                visible: page.shownMeasureWords.length > 0
                implicitHeight: measureColumn.implicitHeight
                clip: true

                Column {
                    id: measureColumn
                    width: parent.width

                    Repeater {
                        model: page.shownMeasureWords
                        WordRow {
                            detailsPage: page
                            required property var modelData
                            width: measureColumn.width
                            objectName: "measureWord"
                            trad: page.trad
                            word: Theme.headword(modelData, page.trad)
                            pinyinHtml: Theme.pinyinHtml(modelData.pinyin || "", modelData.toneNums || "",
                                                         page.toneColors)
                            english: Theme.previewText(modelData.english || "", page.trad)
                            onClicked: page.app.followWord(word, modelData.pinyin || "")
                        }
                    }
                }
            }

            SectionHeader {
                visible: page.componentsReady
                text: qsTr("CHARACTERS")
            }

            Card {
                visible: page.componentsReady
                implicitHeight: componentColumn.implicitHeight
                clip: true

                Column {
                    id: componentColumn
                    width: parent.width

                    Repeater {
                        id: componentRepeater
                        model: componentCharacters
                        onItemAdded: page.componentRows += 1
                        onItemRemoved: page.componentRows -= 1
                        WordRow {
                            detailsPage: page
                            required property var object
                            required property int index
                            // The character's own reading when it differs from this word's (生 shēng in 学生 sheng).
                            readonly property string ownReading: {
                                var own = index >= 0 && index < page.app.characterReadings.length ? page.app.characterReadings[index] : ""
                                return object && own.length > 0 && !Theme.sameReading(own, object.pinyin) ? own : ""
                            }
                            width: componentColumn.width
                            objectName: "componentCharacter"
                            trad: page.trad
                            big: true
                            word: object ? Theme.headword(object, page.trad) : ""
                            pinyinHtml: !object ? ""
                                        : ownReading.length > 0 ? Theme.pinyinHtml(ownReading, String(Theme.toneOf(ownReading)), page.toneColors)
                                        : Theme.pinyinHtml(object.pinyin, object.toneNums, page.toneColors)
                            readingNote: ownReading.length > 0 ? qsTr("in this word: %1").arg(object.pinyin) : ""
                            english: object ? Theme.previewText(object.english, page.trad) : ""
                            speakPinyin: object ? object.pinyin : ""
                            onClicked: page.app.followWord(word, ownReading.length > 0 ? ownReading : (object ? object.pinyin : ""))
                        }
                    }
                }
            }

            SentencesSection {
                Layout.fillWidth: true
                feed: extrasFeed
                toneColors: page.toneColors
            }

            SectionHeader {
                visible: strokeSection.visible
                text: qsTr("STROKE ORDER")
            }

            StrokeOrderSection {
                id: strokeSection
                Layout.fillWidth: true
                word: page.word
                trad: page.trad
            }

            Item {
                Layout.preferredHeight: 8
            }
        }
    }

}
