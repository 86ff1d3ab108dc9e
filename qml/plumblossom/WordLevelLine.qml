import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Under the headword: the HSK badge (tap it for the level's word list) and
// how common the word is.
RowLayout {
    id: line

    property var feed
    signal hskClicked(int level)

    visible: feed && feed.loaded && (feed.hsk > 0 || feed.frequency.length > 0)
    spacing: 10

    HskBadge {
        objectName: "detailsHskBadge"
        big: true
        level: line.feed ? line.feed.hsk : 0
        onClicked: function (level) { line.hskClicked(level) }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
    Label {
        objectName: "frequencyBand"
        visible: text.length > 0
        text: line.feed && line.feed.frequency.length > 0 ? qsTr("Frequency: %1").arg(line.feed.frequency) : ""
        font.pixelSize: 13
        color: Theme.muted
    }
}
