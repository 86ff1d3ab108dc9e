import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Under the headword: the HSK badge of the chosen list (tap it for the
// level's word list), the levels on both lists and how common the word is.
RowLayout {
    id: line

    property var feed
    signal hskClicked(int level)

    visible: feed && feed.loaded && (feed.hsk2 > 0 || feed.hsk3 > 0 || feed.frequency.length > 0)

    function levelName(level) {
        return level === 7 ? "7–9" : String(level)
    }
    spacing: 10

    HskBadge {
        objectName: "detailsHskBadge"
        big: true
        level: line.feed ? line.feed.hsk : 0
        onClicked: function (level) { line.hskClicked(level) }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
    Label {
        objectName: "hskLevels"
        visible: text.length > 0
        text: {
            if (!line.feed)
                return ""
            var parts = []
            if (line.feed.hsk3 > 0)
                parts.push(qsTr("HSK 3.0: %1").arg(line.levelName(line.feed.hsk3)))
            if (line.feed.hsk2 > 0)
                parts.push(qsTr("HSK 2.0: %1").arg(line.levelName(line.feed.hsk2)))
            return parts.join(" · ")
        }
        font.pixelSize: 13
        color: Theme.muted
    }
    Label {
        objectName: "frequencyBand"
        visible: text.length > 0
        text: line.feed && line.feed.frequency.length > 0 ? qsTr("Frequency: %1").arg(line.feed.frequency) : ""
        font.pixelSize: 13
        color: Theme.muted
    }
}
