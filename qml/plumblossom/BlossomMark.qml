import QtQuick
import "Theme.js" as Theme

// The plum blossom: five round petals around a golden heart.
Item {
    id: mark

    property real size: 32
    property color petalColor: Theme.blossom
    property color edgeColor: "#e27aa6"
    property color heartColor: Theme.gold

    implicitWidth: size
    implicitHeight: size

    Repeater {
        model: 5
        Rectangle {
            readonly property real angle: (-90 + index * 72) * Math.PI / 180
            readonly property real petal: mark.size * 0.42
            width: petal
            height: petal
            radius: petal / 2
            color: mark.petalColor
            border.color: mark.edgeColor
            border.width: Math.max(1, mark.size / 40)
            x: mark.size / 2 + Math.cos(angle) * mark.size * 0.27 - petal / 2
            y: mark.size / 2 + Math.sin(angle) * mark.size * 0.27 - petal / 2
        }
    }

    Rectangle {
        width: mark.size * 0.2
        height: width
        radius: width / 2
        anchors.centerIn: parent
        color: mark.heartColor
    }
}
