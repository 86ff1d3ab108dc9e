import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A section's title on the flashcards' import and export panel.
Label {
    Layout.topMargin: 10
    font.pixelSize: 13
    font.weight: Font.Medium
    color: Theme.muted
}
