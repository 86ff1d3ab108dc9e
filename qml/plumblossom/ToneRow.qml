import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// One tone's colour on the settings page: typed as #rrggbb or picked from
// the swatches; picked() hands the new colour over.
ColumnLayout {
    id: toneRow
    property int tone: 1
    property string color: ""
    property string sample: ""
    signal picked(string color)

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Label {
            text: qsTr("Tone %1").arg(toneRow.tone)
            font.pixelSize: 15
            Layout.preferredWidth: 64
        }
        Label {
            text: toneRow.sample
            font.pixelSize: 22
            color: toneRow.color
            Layout.preferredWidth: 44
        }
        Item { Layout.fillWidth: true }
        TextField {
            objectName: "toneColorField" + toneRow.tone
            text: toneRow.color
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 14
            Layout.preferredWidth: 110
            selectByMouse: true
            validator: RegularExpressionValidator { regularExpression: /#[0-9a-fA-F]{6}/ }
            inputMethodHints: Qt.ImhNoPredictiveText
            onEditingFinished: if (acceptableInput && text !== toneRow.color) toneRow.picked(text.toLowerCase())
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: Theme.swatches
            Rectangle {
                required property string modelData
                readonly property bool chosen: modelData.toLowerCase() === String(toneRow.color).toLowerCase()
                width: 30
                height: 30
                radius: 15
                color: modelData
                border.width: chosen ? 3 : 1
                border.color: chosen ? Theme.ink : Qt.darker(modelData, 1.2)
                Rectangle {
                    anchors.centerIn: parent
                    visible: parent.chosen
                    width: 8
                    height: 8
                    radius: 4
                    color: "white"
                }
                TapHandler {
                    onTapped: toneRow.picked(parent.modelData)
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
