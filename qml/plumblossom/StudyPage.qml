import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Flashcards: what is due, the way into a review session and the
// statistics, and the words going out to Anki or coming in from a list.
Page {
    id: page

    objectName: "studyPage"
    title: qsTr("Study")

    property var app
    readonly property var deck: app.flashcards
    readonly property bool usable: deck !== null && deck.available
    property var unmatched: []

    function review() {
        if (usable && deck.dueCount > 0)
            app.showReview()
    }

    function importWords(toStudy) {
        var report = pathField.text.length > 0 && wordsArea.text.trim().length === 0
                ? deck.importFile(pathField.text, toStudy)
                : deck.importText(wordsArea.text, toStudy)
        importMessage.text = report.message
        unmatched = report.unmatched || []
        if (report.ok && unmatched.length === 0)
            wordsArea.clear()
    }

    StackView.onActivated: {
        if (deck)
            deck.refresh()
        flick.forceActiveFocus()
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    component Section: Label {
        Layout.topMargin: 10
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.muted
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onReturnPressed: page.review()
        Keys.onEnterPressed: page.review()

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Label {
                objectName: "studyOffMessage"
                visible: !page.usable
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Theme.link
                text: page.deck ? qsTr("Flashcards are off: %1").arg(page.deck.reason)
                                : qsTr("Flashcards are off.")
            }

            Label {
                objectName: "dueLabel"
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                text: page.usable ? (page.deck.dueCount === 1 ? qsTr("1 card due")
                                                              : qsTr("%1 cards due").arg(page.deck.dueCount)) : ""
                font.pixelSize: 28
                color: Theme.plum
            }
            Label {
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                text: page.usable ? qsTr("%1 cards: %2 new, %3 learning, %4 learned")
                                        .arg(page.deck.cardCount).arg(page.deck.newCount)
                                        .arg(page.deck.learningCount).arg(page.deck.reviewCount) : ""
                color: Theme.muted
                font.pixelSize: 14
            }
            RowLayout {
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                spacing: 10
                Button {
                    objectName: "reviewButton"
                    highlighted: true
                    enabled: page.usable && page.deck.dueCount > 0
                    text: qsTr("Review (Enter)")
                    onClicked: page.review()
                }
                Button {
                    text: qsTr("Statistics")
                    onClicked: page.app.showStats()
                }
            }
            Button {
                visible: page.usable
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: qsTr("Add all favourites to the flashcards")
                onClicked: addedLabel.text = qsTr("%1 new cards").arg(page.deck.addFavourites())
            }
            Label {
                id: addedLabel
                Layout.alignment: Qt.AlignHCenter
                visible: text.length > 0
                color: Theme.muted
            }

            Section { text: qsTr("EXPORT TO ANKI") }
            TextField {
                id: exportField
                objectName: "exportPathField"
                Layout.fillWidth: true
                text: page.deck ? page.deck.defaultExportPath() : ""
                selectByMouse: true
            }
            RowLayout {
                spacing: 10
                Button {
                    text: qsTr("Favourites")
                    onClicked: exportMessage.text = page.deck.exportAnki(exportField.text, false).message
                }
                Button {
                    enabled: page.usable
                    text: qsTr("Study cards")
                    onClicked: exportMessage.text = page.deck.exportAnki(exportField.text, true).message
                }
            }
            Label {
                id: exportMessage
                objectName: "exportMessage"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                visible: text.length > 0
                color: Theme.muted
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.faint
                text: qsTr("In Anki: File › Import, choose the file; the columns are simplified, "
                           + "traditional, pinyin, pinyin with numbers, meaning, HSK level and measure words.")
            }

            Section { text: qsTr("IMPORT A WORD LIST") }
            TextArea {
                id: wordsArea
                objectName: "importArea"
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                placeholderText: qsTr("One word per line: 你好, 學習, ni3hao3, nǐ hǎo")
                wrapMode: TextEdit.Wrap
            }
            TextField {
                id: pathField
                Layout.fillWidth: true
                placeholderText: qsTr("…or the path of a text file")
                selectByMouse: true
            }
            RowLayout {
                spacing: 10
                Button {
                    text: qsTr("Add to favourites")
                    onClicked: page.importWords(false)
                }
                Button {
                    enabled: page.usable
                    text: qsTr("Add to study")
                    onClicked: page.importWords(true)
                }
            }
            Label {
                id: importMessage
                objectName: "importMessage"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                visible: text.length > 0
                color: Theme.muted
            }
            Repeater {
                model: page.unmatched
                Label {
                    required property var modelData
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    color: Theme.link
                    text: qsTr("line %1: %2").arg(modelData.line).arg(modelData.text)
                }
            }
        }
    }
}
