import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Reviews per day over the last 30 days as a bar chart, and retention:
// the share of reviews of learned cards answered with anything but Again.
// Below, the tone drill's accuracy by tone pair.
Page {
    id: page

    objectName: "statsPage"
    title: qsTr("Statistics")

    property var app
    readonly property var deck: app.flashcards
    property var days: []
    readonly property int maxReviews: days.reduce(function (m, d) { return Math.max(m, d.reviews) }, 0)
    readonly property int matureReviews: days.reduce(function (s, d) { return s + d.matureReviews }, 0)
    readonly property int recalled: days.reduce(function (s, d) { return s + d.recalled }, 0)
    readonly property int totalReviews: days.reduce(function (s, d) { return s + d.reviews }, 0)

    property var tonePairs: []

    function reload() {
        days = deck ? deck.reviewsPerDay(30) : []
        tonePairs = deck ? deck.toneAccuracy() : []
    }

    StackView.onActivated: {
        reload()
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

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 18

            Row {
                StatsFigure { width: column.width / 4; value: page.deck ? page.deck.dueCount : 0; label: qsTr("due") }
                StatsFigure { width: column.width / 4; value: page.deck ? page.deck.newCount : 0; label: qsTr("new") }
                StatsFigure { width: column.width / 4; value: page.deck ? page.deck.learningCount : 0; label: qsTr("learning") }
                StatsFigure { width: column.width / 4; value: page.deck ? page.deck.reviewCount : 0; label: qsTr("learned") }
            }

            Label {
                text: qsTr("Reviews per day, last 30 days")
                font.pixelSize: 15
                font.weight: Font.Medium
            }

            // Each day a bar: recalled learned cards, forgotten ones (Again)
            // and reviews of cards still being learned, stacked.
            Item {
                id: chart
                objectName: "reviewsChart"
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                readonly property real barSpace: width / Math.max(1, page.days.length)
                readonly property real scale: page.maxReviews > 0 ? (height - 16) / page.maxReviews : 0

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Theme.divider
                }
                Label {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    visible: page.maxReviews > 0
                    text: page.maxReviews
                    font.pixelSize: 11
                    color: Theme.faint
                }
                Repeater {
                    model: page.days
                    Column {
                        required property var modelData
                        required property int index
                        x: index * chart.barSpace + chart.barSpace * 0.15
                        anchors.bottom: parent.bottom
                        width: chart.barSpace * 0.7
                        Rectangle {
                            width: parent.width
                            height: (modelData.reviews - modelData.matureReviews) * chart.scale
                            color: Theme.faint
                        }
                        Rectangle {
                            width: parent.width
                            height: (modelData.matureReviews - modelData.recalled) * chart.scale
                            color: Theme.link
                        }
                        Rectangle {
                            width: parent.width
                            height: modelData.recalled * chart.scale
                            color: Theme.plum
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Repeater {
                    model: [[Theme.plum, qsTr("recalled")], [Theme.link, qsTr("forgotten")],
                            [Theme.faint, qsTr("learning")]]
                    Row {
                        required property var modelData
                        spacing: 6
                        Rectangle { width: 12; height: 12; radius: 2; color: modelData[0]; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: modelData[1]; font.pixelSize: 12; color: Theme.muted }
                    }
                }
            }

            Label {
                objectName: "retentionLabel"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pixelSize: 15
                text: page.matureReviews > 0
                      ? qsTr("Retention %1% (%2 of %3 reviews of learned cards); %4 reviews in all.")
                            .arg(Math.round(100 * page.recalled / page.matureReviews))
                            .arg(page.recalled).arg(page.matureReviews).arg(page.totalReviews)
                      : qsTr("Retention shows once learned cards come back for review; %1 reviews so far.")
                            .arg(page.totalReviews)
            }

            Label {
                text: qsTr("Tones heard right, by tone pair")
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            Label {
                visible: page.tonePairs.length === 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Theme.muted
                text: qsTr("The tone drill on the Study page fills this in.")
            }
            // A pair counts as right when both its syllables' tones were;
            // a word of one syllable counts as its tone alone.
            Flow {
                objectName: "toneAccuracy"
                visible: page.tonePairs.length > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: page.tonePairs
                    Rectangle {
                        required property var modelData
                        readonly property real share: modelData.total > 0 ? modelData.right / modelData.total : 0
                        width: 86
                        height: 52
                        radius: 6
                        color: Qt.rgba(0.48, 0.18, 0.37, 0.08 + 0.5 * (1 - share))
                        Column {
                            anchors.centerIn: parent
                            Label {
                                objectName: "tonePair"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.pair.replace(/5/g, "0")
                                font.pixelSize: 15
                                font.weight: Font.Medium
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr("%1% of %2").arg(Math.round(100 * share)).arg(modelData.total)
                                font.pixelSize: 11
                                color: Theme.ink
                            }
                        }
                    }
                }
            }
        }
    }
}
