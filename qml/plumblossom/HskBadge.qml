import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// "HSK 3": the level of the chosen HSK list a word belongs to ("HSK 7–9"
// for HSK 3.0's last band). Hidden for words not on the list. Each level has its own tint, lighter for the
// first levels, so a list reads at a glance.
Rectangle {
    id: badge

    property int level: 0
    property bool big: false
    signal clicked(int level)

    readonly property var tints: ["#3d8b5a", "#4a8a3b", "#8a7a1f", "#b8662a", "#b0306f", "#7a2e5e", "#4b3a6e"]

    visible: level >= 1 && level <= 7
    implicitWidth: label.implicitWidth + (big ? 14 : 10)
    implicitHeight: label.implicitHeight + (big ? 6 : 2)
    radius: height / 2
    color: "transparent"
    border.color: visible ? tints[level - 1] : "transparent"
    border.width: 1

    Label {
        id: label
        anchors.centerIn: parent
        text: "HSK " + (badge.level === 7 ? "7–9" : badge.level)
        font.family: "sans-serif"
        font.pixelSize: badge.big ? 14 : 11
        font.weight: Font.DemiBold
        color: badge.visible ? badge.tints[badge.level - 1] : "transparent"
    }

    TapHandler {
        onTapped: badge.clicked(badge.level)
    }
}
