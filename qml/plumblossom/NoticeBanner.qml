import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A message across the top of the scene that stays until the user closes
// it: a feature that cannot keep the user's data this session says so here
// instead of failing quietly. Empty text shows nothing; a new text shows
// again after an earlier one was dismissed.
//
//     NoticeBanner { text: problem ? qsTr("... : %1").arg(problem) : "" }
Rectangle {
    id: banner

    property string text: ""
    property bool dismissed: false

    function dismiss() { dismissed = true }

    onTextChanged: dismissed = false

    visible: text.length > 0 && !dismissed
    // From the row's own height: filling the banner would feed its height back.
    implicitHeight: visible ? row.implicitHeight + 12 : 0
    color: "#fff4d6"

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.gold
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 14
        anchors.rightMargin: 4
        spacing: 10

        Label {
            text: "\u26a0"
            color: Theme.gold
            font.pixelSize: 18
            Accessible.ignored: true
        }

        Label {
            id: message
            objectName: "noticeText"
            Layout.fillWidth: true
            topPadding: 6
            bottomPadding: 6
            text: banner.text
            color: Theme.ink
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }

        ToolButton {
            id: close
            objectName: "noticeDismiss"
            text: "\u2715"
            font.pixelSize: 15
            Material.foreground: Theme.muted
            onClicked: banner.dismiss()
            Accessible.name: qsTr("Dismiss")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Dismiss")
            ToolTip.delay: 600
        }
    }
}
