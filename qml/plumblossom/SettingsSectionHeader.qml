import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A section's title on the settings page.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 14
    leftPadding: 16
    font.pixelSize: 13
    font.weight: Font.DemiBold
    font.letterSpacing: 1
    color: Theme.plumLight
}
