import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Tells the user that history is off for this session, and why.
Rectangle {
    objectName: "historyNotice"
    property var store: null
    visible: store !== null && !store.enabled
    implicitHeight: visible ? text.implicitHeight + 20 : 0
    height: implicitHeight
    color: "#fff4e0"
    border.color: "#f0d9a8"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text.text

    Label {
        id: text
        anchors.fill: parent
        anchors.margins: 10
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: "#6b4a00"
        text: qsTr("History is off for this session: %1.").arg(store ? store.problem : "")
    }
}
