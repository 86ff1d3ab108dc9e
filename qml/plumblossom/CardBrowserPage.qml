import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Every flashcard, to find and mend: search by characters, pinyin or
// English, sort by due date, lapses or when added; suspend, reset or delete
// a card (reset and delete offer Undo). Keys on the list: S suspends, R resets,
// Delete deletes, Ctrl+F searches.
Page {
    id: page

    objectName: "cardBrowserPage"
    title: qsTr("Cards")

    property var app
    readonly property var deck: app.flashcards
    readonly property bool usable: deck !== null && deck.available
    readonly property var orders: ["due", "lapses", "added"]
    property var cards: []
    // How many cards match; the list holds the first `loaded` of them and
    // reads more as it is scrolled to its end (a whole deck at once would
    // hold up the page's first frame).
    property int matches: 0
    readonly property int batch: 300
    property int loaded: batch

    function reload() {
        var keep = list.currentIndex
        cards = usable ? deck.browse(search.text, orders[sortBox.currentIndex], loaded) : []
        matches = usable ? deck.browseMatches() : 0
        list.currentIndex = cards.length > 0 ? Math.max(0, Math.min(keep, cards.length - 1)) : -1
    }

    // The next batch, the list staying where it was scrolled to.
    function loadMore() {
        var y = list.contentY
        loaded = cards.length + batch
        reload()
        list.contentY = y
    }

    function kindLabel(kind) {
        if (kind === "recall")
            return qsTr("meaning → word")
        if (kind === "tones")
            return qsTr("tones")
        return qsTr("word → meaning")
    }

    function dueLabel(card) {
        if (card.suspended)
            return qsTr("suspended")
        if (card.buried)
            return qsTr("tomorrow")
        if (card.state === "new")
            return qsTr("new")
        if (card.dueNow)
            return qsTr("due now")
        return Qt.formatDate(card.due, Locale.ShortFormat)
    }

    function toggleSuspended(card) {
        deck.setSuspended(card.id, !card.suspended)
    }

    function reset(card) {
        var token = deck.resetCard(card.id)
        if (token > 0)
            app.offerUndo(qsTr("Reset the card for %1").arg(Theme.headword(card, app.useTraditional)),
                          function () { deck.undoRemoval(token) })
    }

    function remove(card) {
        var token = deck.deleteCard(card.id)
        if (token > 0)
            app.offerUndo(qsTr("Deleted the card for %1").arg(Theme.headword(card, app.useTraditional)),
                          function () { deck.undoRemoval(token) })
    }

    function current() {
        return list.currentIndex >= 0 && list.currentIndex < cards.length ? cards[list.currentIndex] : null
    }

    Component.onCompleted: reload()
    StackView.onActivated: {
        list.forceActiveFocus()
        app.pageShown(page)
    }

    Connections {
        target: page.usable ? page.deck : null
        function onCountsChanged() { page.reload() }
    }

    background: Rectangle { color: Theme.paper }

    Shortcut {
        sequence: StandardKey.Find
        onActivated: search.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            TextField {
                id: search
                objectName: "cardSearch"
                Layout.fillWidth: true
                placeholderText: qsTr("Search the cards")
                selectByMouse: true
                onTextChanged: {
                    page.loaded = page.batch
                    page.reload()
                }
                Keys.onDownPressed: list.forceActiveFocus()
                Keys.onEscapePressed: function (event) {
                    if (text.length > 0) {
                        text = ""
                        event.accepted = true
                    } else {
                        event.accepted = false
                    }
                }
            }
            ComboBox {
                id: sortBox
                objectName: "cardSort"
                implicitContentWidthPolicy: ComboBox.WidestText
                model: [qsTr("Due date"), qsTr("Lapses"), qsTr("Recently added")]
                onActivated: page.reload()
            }
        }

        Label {
            objectName: "cardCountLabel"
            Layout.leftMargin: 16
            Layout.bottomMargin: 4
            color: Theme.muted
            font.pixelSize: 13
            text: page.usable ? (page.matches > 5000
                                 ? qsTr("%1 cards (the list stops at the first 5000: search to find the others)").arg(page.matches)
                                 : page.matches === 1 ? qsTr("1 card") : qsTr("%1 cards").arg(page.matches))
                              : (page.deck ? qsTr("Flashcards are off: %1").arg(page.deck.reason) : qsTr("Flashcards are off."))
        }

        ListView {
            id: list
            objectName: "cardList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.cards
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            keyNavigationEnabled: true
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            // Near the end of what is read: the next batch.
            onAtYEndChanged: {
                if (atYEnd && page.cards.length < page.matches && page.cards.length < 5000)
                    Qt.callLater(page.loadMore)
            }

            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "cardRow"
                width: ListView.view.width
                highlighted: ListView.isCurrentItem && list.activeFocus
                onClicked: {
                    list.currentIndex = index
                    list.forceActiveFocus()
                }

                contentItem: RowLayout {
                    spacing: 10
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            spacing: 8
                            Label {
                                text: Theme.headword(row.modelData, page.app.useTraditional)
                                font.family: Theme.cjkFamily(page.app.useTraditional)
                                font.pixelSize: 22
                                color: row.modelData.suspended ? Theme.faint : Theme.ink
                            }
                            Label {
                                text: Theme.pinyinHtml(row.modelData.pinyin, row.modelData.toneNums, page.app.toneColors)
                                textFormat: Text.StyledText
                                font.pixelSize: 15
                                color: Theme.plum
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: Theme.englishText(row.modelData.english)
                            color: Theme.muted
                            font.pixelSize: 13
                        }
                        Label {
                            objectName: "cardInfo"
                            // Shortened rather than pushing the buttons out of the row.
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: page.kindLabel(row.modelData.kind) + " · " + page.dueLabel(row.modelData)
                                  + " · " + (row.modelData.lapses === 1 ? qsTr("1 lapse") : qsTr("%1 lapses").arg(row.modelData.lapses))
                            color: row.modelData.suspended ? Theme.link : Theme.faint
                            font.pixelSize: 12
                        }
                    }
                    ToolButton {
                        id: suspendButton
                        objectName: "suspendButton"
                        // As wide for "Resume" as for "Suspend", so the rows' buttons line up.
                        Layout.preferredWidth: Math.max(suspendText.advanceWidth, resumeText.advanceWidth)
                                               + leftPadding + rightPadding
                        TextMetrics { id: suspendText; font: suspendButton.font; text: qsTr("Suspend") }
                        TextMetrics { id: resumeText; font: suspendButton.font; text: qsTr("Resume") }
                        focusPolicy: Qt.NoFocus
                        text: row.modelData.suspended ? qsTr("Resume") : qsTr("Suspend")
                        onClicked: page.toggleSuspended(row.modelData)
                    }
                    ToolButton {
                        objectName: "resetButton"
                        focusPolicy: Qt.NoFocus
                        enabled: row.modelData.state !== "new" || row.modelData.buried
                        text: qsTr("Reset")
                        onClicked: page.reset(row.modelData)
                    }
                    ToolButton {
                        objectName: "deleteButton"
                        focusPolicy: Qt.NoFocus
                        text: qsTr("Delete")
                        Material.foreground: Theme.link
                        onClicked: page.remove(row.modelData)
                    }
                }
            }

            Keys.onPressed: function (event) {
                var card = page.current()
                if (!card)
                    return
                if (event.key === Qt.Key_S) {
                    page.toggleSuspended(card)
                    event.accepted = true
                } else if (event.key === Qt.Key_R) {
                    page.reset(card)
                    event.accepted = true
                } else if (event.key === Qt.Key_Delete) {
                    page.remove(card)
                    event.accepted = true
                }
            }

            Label {
                anchors.centerIn: parent
                width: parent.width - 48
                visible: page.usable && page.cards.length === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.muted
                text: search.text.length > 0 ? qsTr("No card matches.")
                                             : qsTr("No cards yet: “+ Study” on a word's page adds its cards.")
            }
        }
    }
}
