import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The search field and the result list. Searching starts as the user types
// (after a short pause) and at once on Enter; Up and Down move through the
// list without leaving the field, and Enter opens the highlighted entry.
Page {
    id: page

    objectName: "searchPage"
    title: qsTr("Plum Blossom")

    property var app
    readonly property alias query: field.text
    readonly property alias resultList: list
    // 0 Auto, 1 English, 2 Chinese
    readonly property int searchMode: settings.searchKind.mode
    readonly property bool showResults: app.lastQuery.length > 0 && list.count > 0
    readonly property bool showNoResults: app.lastQuery.length > 0 && list.count === 0
                                          && !app.searchPending

    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    function clearQuery() {
        field.clear()
        searchNow()
        field.forceActiveFocus()
    }

    function setQuery(text) {
        field.text = text
        searchNow()
        field.forceActiveFocus()
    }

    // Handwriting (Ctrl+H): the pad below the results; a chosen character is
    // added to the query.
    readonly property bool handwritingOpen: handwritingPad.visible
    // The recogniser, or null in a scene run without one.
    readonly property var recogniser: app.handwritingEngine
    readonly property bool canWrite: recogniser !== null && recogniser.available

    function toggleHandwriting() {
        if (!canWrite)
            return
        handwritingPad.active = true
        handwritingPad.visible = !handwritingPad.visible
        if (handwritingPad.visible)
            recogniser.prepare()
    }

    // Esc: the pad goes, the query stays, and typing goes on in the field.
    function closeHandwriting() {
        handwritingPad.visible = false
        field.forceActiveFocus()
    }

    function searchNow() {
        debounce.stop()
        app.search(field.text)
    }

    // The row's object is taken from its delegate, never from the model's
    // get(): an object a method hands to QML becomes the JavaScript
    // engine's to collect, and the model deletes its objects itself.
    function openCurrent() {
        // The list may still hold the rows of a query just cleared.
        if (!page.showResults)
            return
        if (list.currentIndex < 0)
            list.currentIndex = 0
        if (list.currentItem)
            app.openDetails(list.currentItem.object)
    }

    // No row is highlighted until the keys move; Enter then opens the first.
    function resultsArrived() {
        var first = searchResults.count > 0 ? searchResults.get(0) : null
        page.sentenceShown = first !== null && first.matchKind === "sentence"
        list.currentIndex = -1
        list.positionViewAtBeginning()
    }

    // The list holds the words of a sentence that was split, in its order.
    property bool sentenceShown: false

    // The list on screen answers a corrected query (see dict.correctedQuery).
    readonly property bool correctionShown: dict.correctedQuery.length > 0
                                            && dict.typedQuery === page.app.lastQuery
                                            && !page.app.searchPending

    // Typed text shown inside styled text.
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    function move(step) {
        if (list.count === 0)
            return
        list.currentIndex = Math.max(0, Math.min(list.count - 1, list.currentIndex + step))
    }

    // Back from another page: the keyboard returns to the field.
    StackView.onActivated: {
        field.forceActiveFocus()
        app.pageShown(page)
    }

    Timer {
        id: debounce
        interval: 150
        onTriggered: page.app.search(field.text)
    }

    background: Rectangle { color: Theme.paper }

    // Made when first opened, then kept (with its strokes) while hidden:
    // most sessions never open it, and start-up need not build it.
    footer: Loader {
        id: handwritingPad
        active: false
        visible: false
        source: "HandwritingPad.qml"
        onLoaded: item.traditional = Qt.binding(function () { return settings.useTraditional })
        Connections {
            target: handwritingPad.item
            function onChosen(character) { page.setQuery(field.text + character) }
        }
    }

    header: Pane {
        padding: 10
        topPadding: 10
        bottomPadding: 8
        Material.elevation: 2
        Material.background: Theme.card

        RowLayout {
            anchors.fill: parent
            spacing: 8

            TextField {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                font.pixelSize: 18
                placeholderText: [qsTr("English, 汉字 or pinyin…"), qsTr("Search English…"),
                                  qsTr("汉字 or pinyin: hǎo, hao3, hao")][page.searchMode]
                selectByMouse: true
                maximumLength: 256 // what the engine reads of a query
                inputMethodHints: Qt.ImhNoPredictiveText
                rightPadding: clearButton.visible ? clearButton.width + 4 : 6

                onTextEdited: debounce.restart()
                onAccepted: {
                    if (debounce.running || text.trim() !== page.app.lastQuery)
                        page.searchNow()
                    else
                        page.openCurrent()
                }
                Keys.onUpPressed: page.move(-1)
                Keys.onDownPressed: page.move(1)
                Keys.onPressed: function (event) {
                    if (event.key === Qt.Key_PageDown) {
                        page.move(Math.max(1, Math.floor(list.height / 64)))
                        event.accepted = true
                    } else if (event.key === Qt.Key_PageUp) {
                        page.move(-Math.max(1, Math.floor(list.height / 64)))
                        event.accepted = true
                    }
                }

                ToolButton {
                    id: clearButton
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length > 0
                    text: "\u2715"
                    font.pixelSize: 14
                    focusPolicy: Qt.NoFocus
                    Material.foreground: Theme.muted
                    onClicked: page.clearQuery()
                }
            }

            BusyIndicator {
                objectName: "busyIndicator"
                running: page.app.searching
                visible: running
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
            }

            // A disabled button shows no tooltip by itself: the hover is watched around it.
            Item {
                implicitWidth: handwritingButton.implicitWidth
                implicitHeight: handwritingButton.implicitHeight
                HoverHandler { id: handwritingHover }
                ToolButton {
                    id: handwritingButton
                    objectName: "handwritingButton"
                    anchors.fill: parent
                    text: "\u270D"
                    font.pixelSize: 20
                    focusPolicy: Qt.NoFocus
                    enabled: page.canWrite
                    highlighted: handwritingPad.visible
                    onClicked: page.toggleHandwriting()
                    ToolTip.visible: handwritingHover.hovered
                    ToolTip.text: page.canWrite ? qsTr("Write a character (Ctrl+H)")
                                                : page.recogniser ? page.recogniser.unavailableReason : ""
                    ToolTip.delay: 600
                }
            }

            SearchKindButton {
                mode: page.searchMode
                onClicked: page.app.toggleSearchMode()
            }
        }
    }

    // A misspelt word was searched as its correction: the line says
    // so, and a tap searches the words as typed instead.
    ItemDelegate {
        id: correctionLine
        objectName: "correctionLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // Above the list, so it stays in sight however the list scrolls.
        visible: page.correctionShown && page.showResults
        height: visible ? implicitContentHeight + topPadding + bottomPadding : 0
        leftPadding: 16
        rightPadding: 16
        topPadding: 8
        bottomPadding: 2
        focusPolicy: Qt.NoFocus
        Accessible.name: qsTr("Showing results for %1. Search for %2 instead")
                         .arg(dict.correctedQuery).arg(dict.typedQuery)
        contentItem: Label {
            objectName: "correctionText"
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: Theme.muted
            textFormat: Text.StyledText
            text: qsTr("Showing results for %1 · search for %2 instead")
                  .arg("<b><font color=\"" + Theme.ink + "\">" + page.escaped(dict.correctedQuery) + "</font></b>")
                  .arg("<u><font color=\"" + Theme.link + "\">" + page.escaped(dict.typedQuery) + "</font></u>")
        }
        onClicked: page.app.searchAsTyped(dict.typedQuery)
    }

    ListView {
        id: list
        objectName: "resultList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: correctionLine.bottom
        anchors.bottom: parent.bottom
        visible: page.showResults
        clip: true
        model: searchResults
        reuseItems: true
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        highlightFollowsCurrentItem: false
        currentIndex: -1
        keyNavigationEnabled: true
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

        header: Label {
            objectName: "resultsHeading"
            width: ListView.view.width
            leftPadding: 16
            topPadding: 8
            bottomPadding: 4
            color: Theme.muted
            font.pixelSize: 13
            text: {
                var n = list.count
                if (page.sentenceShown)
                    return n === 1 ? qsTr("The sentence, word by word: 1 word")
                                   : qsTr("The sentence, word by word: %1 words").arg(n)
                var words = n === 1 ? qsTr("1 result") : qsTr("%1 results").arg(n)
                if (n >= 200)
                    words = qsTr("The first %1 results; type more to narrow them").arg(n)
                return words
            }
        }

        delegate: EntryDelegate {
            width: ListView.view.width
            current: ListView.isCurrentItem
            onClicked: {
                list.currentIndex = index
                page.app.openDetails(object)
            }
        }

        Keys.onReturnPressed: page.openCurrent()
        Keys.onEnterPressed: page.openCurrent()

        ScrollBar.vertical: ScrollBar { }
    }

    // The first result list would pay for the first rows ever made: their
    // types, their fonts at their sizes, and the compiling of their bindings'
    // code, which is compiled once it has run a few times. A few rows are
    // made off screen, piece by piece in idle time soon after start-up, then
    // dropped.
    Item {
        id: rowShelf
        visible: false
    }
    Component {
        id: sampleRow
        EntryDelegate { }
    }
    Timer {
        interval: 100
        running: page.app.loaded
        onTriggered: {
            var sample = { simplified: "学习", traditional: "學習", pinyin: "xué xí", toneNums: "2,2",
                           english: "to learn/to study", matchKind: "english", wordsKey: 0 }
            for (var i = 0; i < 4; ++i) {
                let incubator = sampleRow.incubateObject(rowShelf, { object: sample, index: i, width: page.width },
                                                         Qt.Asynchronous)
                incubator.onStatusChanged = function (status) {
                    if (status === Component.Ready)
                        incubator.object.destroy()
                }
            }
        }
    }

    // Nothing typed yet: a short welcome with what can be searched.
    Flickable {
        anchors.fill: parent
        visible: page.app.lastQuery.length === 0
        contentHeight: welcome.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: welcome
            width: parent.width - 48
            x: 24
            y: 36
            spacing: 14

            BlossomMark {
                size: 84
                Layout.alignment: Qt.AlignHCenter
                petalColor: "#fbe3ee"
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "梅花"
                font.pixelSize: 34
                color: Theme.plum
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("A Chinese–English dictionary")
                font.pixelSize: 16
                color: Theme.muted
            }
            DueCardsLink {
                app: page.app
                Layout.alignment: Qt.AlignHCenter
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 10
                implicitHeight: tips.implicitHeight + 28
                radius: 12
                color: Theme.card
                border.color: Theme.divider

                ColumnLayout {
                    id: tips
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 8

                    // Each example is a button: a tap (or Tab and Space) searches it.
                    Repeater {
                        model: [
                            [qsTr("English"), [qsTr("happy"), qsTr("to study"), qsTr("tea")]],
                            [qsTr("Characters"), ["你好", "學習"]],
                            [qsTr("Pinyin"), ["nǐ hǎo", "ni3hao3", "nihao"]],
                            [qsTr("Measure word"), ["CL:个"]]
                        ]
                        RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 12
                            Label {
                                text: modelData[0]
                                color: Theme.muted
                                font.pixelSize: 14
                                Layout.preferredWidth: 110
                            }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 4
                                Repeater {
                                    model: modelData[1]
                                    Button {
                                        required property string modelData
                                        objectName: "exampleQuery"
                                        flat: true
                                        text: modelData
                                        font.pixelSize: 15
                                        font.capitalization: Font.MixedCase
                                        topInset: 0
                                        bottomInset: 0
                                        topPadding: 4
                                        bottomPadding: 4
                                        leftPadding: 8
                                        rightPadding: 8
                                        Material.foreground: Theme.link
                                        Accessible.name: qsTr("Search for %1").arg(modelData)
                                        onClicked: page.setQuery(modelData)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            RecentWords {
                Layout.fillWidth: true
                Layout.topMargin: 6
                app: page.app
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 6
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.faint
                font.pixelSize: 13
                text: qsTr("Ctrl+F search · ↑↓ choose · Enter open · Esc back\nCtrl+T English/Chinese · Ctrl+D favourites · Ctrl+, settings")
            }
        }
    }

    // A query that found nothing.
    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 48
        visible: page.showNoResults
        spacing: 14

        Label {
            objectName: "noResultsLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            // A long paste stays on one line, its middle elided.
            elide: Text.ElideMiddle
            maximumLineCount: 1
            text: qsTr("No results for “%1”").arg(page.app.lastQuery.replace(/\s+/g, " "))
            font.pixelSize: 18
            color: Theme.ink
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: [qsTr("Searched English, characters and pinyin."),
                   qsTr("Searching English only. Looking for pinyin or characters?"),
                   qsTr("Searching Chinese and pinyin only. Looking for an English word?")][page.searchMode]
            font.pixelSize: 14
            color: Theme.muted
        }
        Button {
            objectName: "searchAllKindsButton"
            Layout.alignment: Qt.AlignHCenter
            visible: page.searchMode !== 0
            flat: true
            focusPolicy: Qt.NoFocus
            text: qsTr("Search every kind (Auto)")
            onClicked: {
                settings.searchKind.mode = 0
                page.searchNow()
            }
        }
    }
}
