import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// The search box's kind: Auto (every kind of text, the default), English
// or Chinese. A click moves to the next; the tooltip says what is searched
// now and what a click does.
Button {
    id: button

    objectName: "modeButton"
    // 0 Auto, 1 English, 2 Chinese
    property int mode: 0

    readonly property var labels: ["Auto", "EN", "中"]
    readonly property var states: [
        qsTr("Searching English, characters and pinyin; click for English only (Ctrl+T)"),
        qsTr("Searching English only; click for Chinese and pinyin only (Ctrl+T)"),
        qsTr("Searching Chinese and pinyin only; click for every kind (Auto) (Ctrl+T)")
    ]

    text: labels[mode]
    font.pixelSize: mode === 2 ? 20 : mode === 1 ? 16 : 14
    font.bold: true
    focusPolicy: Qt.NoFocus
    highlighted: true
    Material.accent: mode === 2 ? "#b0306f" : mode === 1 ? Theme.plum : Theme.plumLight
    implicitWidth: 64
    ToolTip.visible: hovered
    ToolTip.text: states[mode]
    ToolTip.delay: 600
}
