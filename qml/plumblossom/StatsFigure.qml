import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// A number with its caption; the page gives each a quarter of its width.
Column {
    property alias value: number.text
    property alias label: caption.text
    Label {
        id: number
        anchors.horizontalCenter: parent.horizontalCenter
        font.pixelSize: 26
        color: Theme.plum
    }
    Label {
        id: caption
        anchors.horizontalCenter: parent.horizontalCenter
        font.pixelSize: 12
        color: Theme.muted
    }
}
