import QtQuick
import QtQuick.Layouts
import "Theme.js" as Theme

// The rounded panel that holds a section of the word page.
Rectangle {
    Layout.fillWidth: true
    radius: 12
    color: Theme.card
    border.color: Theme.divider
}
