import QtQuick
import QtQuick.Controls.Material

// A toolbar button whose tooltip goes once it is pressed, so it never
// covers the page the button opens.
ToolButton {
    id: tipButton
    property string tip: ""
    property bool tipDismissed: false
    focusPolicy: Qt.NoFocus
    font.pixelSize: 21
    onPressedChanged: if (pressed) tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false
    ToolTip.visible: hovered && !tipDismissed
    ToolTip.text: tip
    ToolTip.delay: 600
    Accessible.name: tip
}
