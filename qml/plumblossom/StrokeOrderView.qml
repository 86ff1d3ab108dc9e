import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import "Theme.js" as Theme

// One character written stroke by stroke. Strokes come from the word
// database (`strokeData` is what strokeOrder.strokes() returns: SVG outlines
// and medians in a 1024 box with y up). A stroke is drawn as a brush moving
// along its median; when it ends, the stroke's outline is filled. At rest the
// whole character shows. Play, pause, step and replay.
ColumnLayout {
    id: view

    objectName: "strokeOrderView"

    property string character
    property var strokeData: null
    property real boxSize: 132

    readonly property int strokeCount: strokeData && strokeData.strokeCount ? strokeData.strokeCount : 0
    // Strokes fully drawn, and how far the next one is (0..1).
    property int drawn: strokeCount
    property real partial: 0
    readonly property bool playing: strokeAnimation.running && !strokeAnimation.paused

    // Milliseconds for one stroke: longer strokes take longer, as by hand.
    function strokeDuration(index) {
        var m = strokeData.medians[index]
        var length = 0
        for (var i = 2; i + 1 < m.length; i += 2)
            length += Math.hypot(m[i] - m[i - 2], m[i + 1] - m[i - 1])
        return 220 + length * 0.55
    }

    function play() {
        if (strokeCount === 0)
            return
        if (strokeAnimation.paused) {
            strokeAnimation.resume()
            return
        }
        if (drawn >= strokeCount) {
            drawn = 0
            partial = 0
        }
        startStroke()
    }
    function pause() {
        if (strokeAnimation.running)
            strokeAnimation.pause()
    }
    function togglePlay() {
        if (playing)
            pause()
        else
            play()
    }
    // Shows the next stroke whole; after the last, starts again with the first.
    function step() {
        strokeAnimation.stop()
        if (drawn >= strokeCount)
            drawn = 0
        drawn += 1
        partial = 0
    }
    function replay() {
        strokeAnimation.stop()
        drawn = 0
        partial = 0
        startStroke()
    }
    function startStroke() {
        strokeAnimation.stop()
        brush.duration = strokeDuration(drawn)
        strokeAnimation.start()
    }

    onStrokeDataChanged: {
        strokeAnimation.stop()
        drawn = strokeCount
        partial = 0
    }

    spacing: 2

    SequentialAnimation {
        id: strokeAnimation
        NumberAnimation {
            id: brush
            target: view
            property: "partial"
            from: 0
            to: 1
            easing.type: Easing.InOutSine
        }
        PauseAnimation {
            duration: 90
        }
        onFinished: {
            view.partial = 0
            view.drawn += 1
            if (view.drawn < view.strokeCount)
                view.startStroke()
        }
    }

    Rectangle {
        id: box
        Layout.preferredWidth: view.boxSize
        Layout.preferredHeight: view.boxSize
        Layout.alignment: Qt.AlignHCenter
        visible: view.strokeCount > 0
        radius: 8
        color: Theme.card
        border.color: Theme.divider

        // The practice grid: a cross and the diagonals, faint.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: Theme.divider
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                fillColor: "transparent"
                PathSvg {
                    path: "M 0 %1 L %2 %1 M %1 0 L %1 %2 M 0 0 L %2 %2 M %2 0 L 0 %2"
                          .arg(box.width / 2).arg(box.width)
                }
            }
        }

        // The source's 1024 box, y flipped: screen y = 900 - y.
        Item {
            id: glyph
            width: 1024
            height: 1024
            // Applied in order: flip, then fit the box.
            transform: [
                Matrix4x4 {
                    matrix: Qt.matrix4x4(1, 0, 0, 0,
                                         0, -1, 0, 900,
                                         0, 0, 1, 0,
                                         0, 0, 0, 1)
                },
                Scale {
                    xScale: box.width / 1024
                    yScale: box.width / 1024
                }
            ]

            Repeater {
                model: view.strokeCount > 0 ? view.strokeData.outlines : []
                Shape {
                    required property string modelData
                    required property int index
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: "transparent"
                        fillColor: index < view.drawn ? Theme.ink
                                   : index === view.drawn && view.partial > 0 ? Theme.blossomStrong
                                   : Theme.divider
                        PathSvg {
                            path: modelData
                        }
                    }
                }
            }

            // The brush along the current stroke's median.
            Shape {
                anchors.fill: parent
                visible: view.partial > 0 && view.drawn < view.strokeCount
                ShapePath {
                    strokeColor: Theme.plum
                    strokeWidth: 64
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    fillColor: "transparent"
                    PathPolyline {
                        path: view.partial > 0 && view.drawn < view.strokeCount
                              ? view.medianUpTo(view.drawn, view.partial) : []
                    }
                }
            }
        }
    }

    // The median of stroke `index` up to `fraction` of its length, as points.
    function medianUpTo(index, fraction) {
        var m = strokeData.medians[index]
        var points = [Qt.point(m[0], m[1])]
        var total = 0
        for (var i = 2; i + 1 < m.length; i += 2)
            total += Math.hypot(m[i] - m[i - 2], m[i + 1] - m[i - 1])
        var left = total * fraction
        for (var j = 2; j + 1 < m.length && left > 0; j += 2) {
            var dx = m[j] - m[j - 2], dy = m[j + 1] - m[j - 1]
            var segment = Math.hypot(dx, dy)
            var t = segment > left ? left / segment : 1
            points.push(Qt.point(m[j - 2] + dx * t, m[j - 1] + dy * t))
            left -= segment
        }
        if (points.length === 1)
            points.push(Qt.point(m[0] + 0.1, m[1]))
        return points
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        visible: view.strokeCount > 0
        spacing: 0

        StrokeControlButton {
            objectName: "strokePlay"
            iconPath: view.playing ? "M6 5H10V19H6ZM14 5H18V19H14Z" : "M7 4.5L19.5 12L7 19.5Z"
            ToolTip.text: view.playing ? qsTr("Pause") : qsTr("Play the strokes")
            onClicked: view.togglePlay()
        }
        StrokeControlButton {
            objectName: "strokeStep"
            iconPath: "M5 5L14 12L5 19ZM15.5 5H19V19H15.5Z"
            ToolTip.text: qsTr("Next stroke")
            onClicked: view.step()
        }
        StrokeControlButton {
            objectName: "strokeReplay"
            // A circular arrow.
            iconPath: "M12 4.5A7.5 7.5 0 1 1 4.5 12H7A5 5 0 1 0 12 7V10L7.5 5.75L12 1.5Z"
            ToolTip.text: qsTr("Replay from the first stroke")
            onClicked: view.replay()
        }
    }

    Label {
        objectName: "strokeCount"
        Layout.alignment: Qt.AlignHCenter
        visible: view.strokeCount > 0
        text: view.drawn < view.strokeCount
              ? qsTr("stroke %1 of %2").arg(view.drawn + (view.partial > 0 ? 1 : 0)).arg(view.strokeCount)
              : view.strokeCount === 1 ? qsTr("1 stroke") : qsTr("%1 strokes").arg(view.strokeCount)
        font.pixelSize: 13
        color: Theme.muted
    }

    Label {
        objectName: "noStrokeData"
        visible: view.strokeCount === 0
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("%1: no stroke data").arg(view.character)
        font.pixelSize: 13
        color: Theme.faint
    }
}
