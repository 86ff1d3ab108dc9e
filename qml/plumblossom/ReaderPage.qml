import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import PlumBlossom.Reader
import "Theme.js" as Theme

// Reading a text: paste it, open a file or read the clipboard; the text
// shows as tappable words with pinyin above them, unknown words marked. A
// tap opens the word's card; a long press re-splits the word. "Words" lists
// the text's vocabulary. The place in the text is kept with the document.
Page {
    id: page

    objectName: "readerPage"
    title: reader.hasDocument ? reader.title : qsTr("Reader")

    property var app
    property bool showVocabulary: false
    property var cardEntry: null
    // The token a long press chose, for the re-split menu.
    property var splitWord: null
    property string message: ""

    readonly property var toneColors: app ? app.toneColors : null
    readonly property bool traditional: app ? app.useTraditional : false
    // The script the text is shown in, for its font and the card's headword.
    readonly property bool shownTraditional: reader.script === 2 || (reader.script === 0 && traditional)

    StackView.onActivated: app.pageShown(page)
    StackView.onDeactivating: savePosition()
    Component.onCompleted: {
        reader.prepare()
        // Back on the page with a text still open: at its place.
        if (reader.hasDocument)
            Qt.callLater(page.showPlace)
    }

    // The card's headword as the text shows the word: in the chosen script,
    // or as written.
    function cardTraditional(entry) {
        if (!entry || reader.script === 1)
            return false
        if (reader.script === 2)
            return true
        return entry.text === entry.traditional && entry.traditional !== entry.simplified
    }

    function showPlace() {
        if (reader.position > 0 && reader.position < paragraphs.count)
            paragraphs.positionViewAtIndex(reader.position, ListView.Beginning)
    }

    function openWord(token) {
        var word = reader.wordAt(token)
        if (word.text === undefined)
            return
        cardEntry = word
    }

    function readClipboard() {
        clipboardProbe.text = ""
        clipboardProbe.paste()
        if (clipboardProbe.text.trim().length === 0) {
            message = qsTr("The clipboard holds no text.")
            return
        }
        reader.openText(clipboardProbe.text, "")
    }

    // The row at the top of the view, kept as the reading position.
    function savePosition() {
        if (reader.hasDocument && paragraphs.count > 0)
            reader.setPosition(Math.max(0, paragraphs.indexAt(10, paragraphs.contentY + 10)))
    }

    Connections {
        target: reader
        function onDocumentChanged() {
            page.cardEntry = null
            page.message = ""
            if (reader.hasDocument)
                page.showPlace()
        }
    }

    // However the text moved (flick, wheel, scroll bar, keys), its place is
    // kept once it rests.
    Timer {
        id: placeTimer
        interval: 400
        onTriggered: page.savePosition()
    }

    TextEdit { id: clipboardProbe; visible: false }

    FileDialog {
        id: fileDialog
        title: qsTr("Open a text")
        nameFilters: [qsTr("Texts (*.txt *.srt *.vtt *.html *.htm *.xhtml *.epub)"), qsTr("All files (*)")]
        onAccepted: reader.openFile(selectedFile.toString())
    }

    // A file or a text dropped on the page is read.
    DropArea {
        anchors.fill: parent
        onDropped: function (drop) {
            if (drop.hasUrls && drop.urls.length > 0)
                reader.openFile(drop.urls[0].toString())
            else if (drop.hasText && drop.text.trim().length > 0)
                reader.openText(drop.text, "")
        }
    }

    background: Rectangle { color: Theme.paper }

    // --- bringing a text in ----------------------------------------------
    ReaderStart {
        visible: !reader.hasDocument
        anchors.fill: parent
        message: page.message
        onReadClipboardAsked: page.readClipboard()
        onChooseFileAsked: fileDialog.open()
    }

    // --- reading -----------------------------------------------------------
    ColumnLayout {
        visible: reader.hasDocument
        anchors.fill: parent
        spacing: 0

        Flow {
            Layout.fillWidth: true
            Layout.margins: 4
            spacing: 4
            Switch {
                objectName: "readerPinyinSwitch"
                text: qsTr("Pinyin")
                checked: reader.showPinyin
                onToggled: reader.showPinyin = checked
            }
            ComboBox {
                objectName: "readerScript"
                implicitWidth: 130
                model: [qsTr("As written"), qsTr("Simplified"), qsTr("Traditional")]
                currentIndex: reader.script
                onActivated: reader.script = currentIndex
            }
            ComboBox {
                objectName: "readerKnownLevel"
                implicitWidth: 150
                // The levels of the HSK list the badges follow; HSK 3.0 has the 7-9 band.
                model: {
                    var levels = [qsTr("Known: my lists"), "+ HSK 1", "+ HSK 1-2", "+ HSK 1-3", "+ HSK 1-4",
                                  "+ HSK 1-5", "+ HSK 1-6"]
                    if (reader.hskList === 3)
                        levels.push("+ HSK 1-9")
                    return levels
                }
                currentIndex: Math.min(reader.hskLevel, count - 1)
                onActivated: reader.hskLevel = currentIndex
            }
            Button {
                objectName: "readerWordsButton"
                text: page.showVocabulary ? qsTr("Text") : qsTr("Words (%1 new)").arg(reader.unknownCount)
                flat: true
                onClicked: {
                    page.cardEntry = null
                    page.showVocabulary = !page.showVocabulary
                }
            }
            Button {
                objectName: "readerCloseButton"
                text: qsTr("Close")
                flat: true
                onClicked: { page.savePosition(); reader.closeDocument(); page.showVocabulary = false }
            }
        }

        Label {
            objectName: "readerTextMessage"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            visible: !page.showVocabulary && text.length > 0
            text: reader.error.length > 0 ? reader.error : page.message
            color: Theme.link
            wrapMode: Text.Wrap
        }

        ListView {
            id: paragraphs
            objectName: "readerParagraphs"
            visible: !page.showVocabulary
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: reader.paragraphs
            cacheBuffer: 400
            onContentYChanged: if (reader.hasDocument && !reader.busy) placeTimer.restart()
            ScrollBar.vertical: ScrollBar {}

            delegate: Item {
                id: line
                required property int index
                required property bool opensParagraph
                width: ListView.view.width
                height: readerLine.implicitHeight + readerLine.y

                ReaderLine {
                    id: readerLine
                    objectName: "readerLine"
                    x: 8
                    y: line.opensParagraph ? 10 : 0
                    width: line.width - 16
                    height: implicitHeight
                    model: reader.paragraphs
                    row: line.index
                    showPinyin: reader.showPinyin
                    toneColors: page.toneColors ? page.toneColors : []
                    font.family: Theme.cjkFamily(page.shownTraditional)
                    font.pixelSize: 21
                    textColor: Theme.ink
                    pinyinColor: Theme.muted
                    unknownColor: Theme.link
                    highlightedToken: page.cardEntry && page.cardEntry.token !== undefined ? page.cardEntry.token : -1
                }
                MouseArea {
                    anchors.fill: readerLine
                    onClicked: function (mouse) {
                        var token = readerLine.tokenAt(mouse.x, mouse.y)
                        if (token >= 0)
                            page.openWord(token)
                    }
                    onPressAndHold: function (mouse) {
                        var token = readerLine.tokenAt(mouse.x, mouse.y)
                        if (token < 0)
                            return
                        page.splitWord = reader.wordAt(token)
                        splitMenu.popup()
                    }
                }
            }
        }

        // --- the vocabulary of the text ---------------------------------
        ReaderVocabulary {
            visible: page.showVocabulary
            Layout.fillWidth: true
            Layout.fillHeight: true
            message: page.message
            onTold: function (text) { page.message = text }
            toneColors: page.toneColors
            onWordChosen: function (entry) { page.cardEntry = entry }
        }

    }

    Menu {
        id: splitMenu
        objectName: "readerSplitMenu"
        Repeater {
            model: page.splitWord && page.splitWord.text ? page.splitWord.text.length - 1 : 0
            MenuItem {
                required property int index
                objectName: "readerSplitItem"
                text: qsTr("Split: %1 | %2").arg(page.splitWord.text.substring(0, index + 1))
                                             .arg(page.splitWord.text.substring(index + 1))
                onTriggered: {
                    page.savePosition()
                    reader.splitToken(page.splitWord.token, index + 1)
                }
            }
        }
        MenuItem {
            objectName: "readerJoinItem"
            text: qsTr("Join with the next word")
            onTriggered: {
                page.savePosition()
                if (!reader.joinTokens(page.splitWord.token, page.splitWord.token + 1))
                    page.message = qsTr("Only two Chinese words side by side can be joined.")
            }
        }
        MenuItem {
            objectName: "readerUndoSplitsItem"
            text: qsTr("Undo all re-splits")
            onTriggered: {
                page.savePosition()
                reader.forgetSplits()
            }
        }
    }

    WordCard {
        id: card
        visible: page.cardEntry !== null
        entry: page.cardEntry
        traditional: page.cardTraditional(page.cardEntry)
        toneColors: page.toneColors
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: implicitHeight
        onClosed: page.cardEntry = null
        onOpenFull: function (entry) {
            page.savePosition()
            page.app.showEntry({ wordsKey: entry.wordsKey, traditional: entry.traditional,
                                 simplified: entry.simplified, pinyin: entry.pinyin,
                                 toneNums: entry.toneNums, english: entry.english }, 0)
        }
    }
}
