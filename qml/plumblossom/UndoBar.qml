import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A short message at the foot of the window with an Undo button, for a
// few seconds after something was removed (Ctrl+Z works too).
Rectangle {
    id: bar

    property string message: ""
    property var action: null
    readonly property bool offering: action !== null
    property bool shown: false

    function offer(text, undo) {
        message = text
        action = undo
        shown = true
        timer.restart()
    }

    // A message with nothing to undo (a removal that failed).
    function tell(text) {
        offer(text, null)
    }

    function undo() {
        if (!action)
            return
        var run = action
        dismiss()
        run()
    }

    function dismiss() {
        timer.stop()
        action = null
        shown = false
    }

    visible: shown
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16
    width: Math.min(parent.width - 32, 480)
    height: row.implicitHeight + 12
    radius: 8
    color: Theme.plumDark
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 6
        Label {
            objectName: "undoMessage"
            Layout.fillWidth: true
            text: bar.message
            color: "white"
            elide: Label.ElideRight
            font.pixelSize: 15
        }
        Button {
            objectName: "undoButton"
            visible: bar.offering
            flat: true
            text: qsTr("Undo")
            Material.foreground: Theme.blossomStrong
            Accessible.name: qsTr("Undo: %1").arg(bar.message)
            onClicked: bar.undo()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Undo (Ctrl+Z)")
            ToolTip.delay: 600
        }
    }

    Timer {
        id: timer
        interval: 6000
        onTriggered: bar.dismiss()
    }
}
