import QtQuick
import QtQuick.Controls.Material
import QtQuick.Shapes
import "Theme.js" as Theme

// A tool button drawn from an SVG path in a 24-unit box, so its icon never
// depends on which symbol fonts are installed.
ToolButton {
    id: button

    property string iconPath
    property color iconColor: Theme.plum
    property real iconSize: 18

    focusPolicy: Qt.NoFocus
    implicitWidth: 34
    implicitHeight: 34
    Accessible.name: ToolTip.text

    contentItem: Item {
        implicitWidth: button.iconSize
        implicitHeight: button.iconSize
        Shape {
            width: 24
            height: 24
            anchors.centerIn: parent
            scale: button.iconSize / 24
            opacity: button.enabled ? 1 : 0.35
            ShapePath {
                strokeColor: "transparent"
                fillColor: button.iconColor
                PathSvg {
                    path: button.iconPath
                }
            }
        }
    }
}
