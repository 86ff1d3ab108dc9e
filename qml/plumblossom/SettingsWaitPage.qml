import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Shown at start-up while another program holds the settings file locked:
// the window is up at once and says what it waits for; the whole scene
// replaces it when the file is free or the wait is over.
Page {
    width: 480
    height: 800

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: true
        }
        Label {
            objectName: "settingsWaitMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
            text: qsTr("Waiting for the settings file…")
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.muted
            text: qsTr("Another program is holding it. Plum Blossom starts as soon as it is "
                       + "free, or in a few seconds without saving changes.")
        }
    }
}
