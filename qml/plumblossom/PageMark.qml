import QtQuick
import "Theme.js" as Theme

// Marks the toolbar button of the page on screen.
Rectangle {
    property bool shown: false
    visible: shown
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 6
    width: 18
    height: 3
    radius: 1.5
    color: Theme.blossomStrong
}
