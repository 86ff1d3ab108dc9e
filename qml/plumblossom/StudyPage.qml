import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Flashcards: what is due, the way into a review session and the
// statistics; below, the words going out to Anki or coming in from a list.
Page {
    id: page

    objectName: "studyPage"
    title: qsTr("Study")

    property var app
    readonly property var deck: app.flashcards
    readonly property bool usable: deck !== null && deck.available

    function review() {
        if (usable && deck.dueCount > 0)
            app.showReview()
    }

    StackView.onActivated: {
        if (deck)
            deck.refresh()
        flick.forceActiveFocus()
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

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

            // Export and import come in after the page's first frame.
            Loader {
                objectName: "transferLoader"
                Layout.fillWidth: true
                asynchronous: true
                sourceComponent: StudyTransfer { deck: page.deck }
            }
        }
    }
}
