import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A section's title on the word page, underlined.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 10
    font.pixelSize: 13
    font.weight: Font.DemiBold
    font.letterSpacing: 1
    color: Theme.plumLight
    bottomPadding: 4
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.divider
    }
}
