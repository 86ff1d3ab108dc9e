import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A pad for a character the user cannot type: draw it with the mouse, a pen
// or a finger, and after each stroke the recogniser ("handwriting") offers
// its best candidates. Choosing one emits chosen() and empties the pad, so a
// word can be written character by character.
Pane {
    id: pad

    objectName: "handwritingPad"

    signal chosen(string character)

    // Traditional-script readers get each candidate's traditional forms first.
    property bool traditional: false
    // Strokes in the canvas's pixels, each a list of {x, y}; the last one
    // grows in place while the pen is down (a new list per stroke, so
    // bindings follow the count).
    property var strokes: []
    property bool drawing: false
    readonly property var candidates: handwriting.candidates
    // Points closer than this (pixels) add nothing to the shape.
    readonly property real minimumStep: 3

    padding: 10
    topPadding: 6
    Material.elevation: 8
    Material.background: Theme.card

    function clear() {
        strokes = []
        drawing = false
        handwriting.clear()
        canvas.requestPaint()
    }

    function undo() {
        if (strokes.length === 0)
            return
        strokes = strokes.slice(0, strokes.length - 1)
        canvas.requestPaint()
        recognize()
    }

    function choose(character) {
        clear()
        chosen(character)
    }

    // The recogniser's box is 1000 units square, y down, like the canvas.
    function recognize() {
        if (strokes.length === 0) {
            handwriting.clear()
            return
        }
        var scale = 1000 / canvas.width
        var box = function (v) { return Math.max(0, Math.min(1000, Math.round(v * scale))) }
        handwriting.recognize(strokes.map(function (stroke) {
            return stroke.map(function (p) { return [box(p.x), box(p.y)] })
        }), traditional)
    }

    function startStroke(x, y) {
        strokes = strokes.concat([[{ x: x, y: y }]])
        drawing = true
        canvas.requestPaint()
    }

    function extendStroke(x, y) {
        if (!drawing)
            return
        var stroke = strokes[strokes.length - 1]
        var last = stroke[stroke.length - 1]
        if (Math.abs(x - last.x) < minimumStep && Math.abs(y - last.y) < minimumStep)
            return
        stroke.push({ x: Math.max(0, Math.min(canvas.width, x)), y: Math.max(0, Math.min(canvas.height, y)) })
        canvas.requestPaint()
    }

    function endStroke() {
        if (!drawing)
            return
        drawing = false
        recognize()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "handwritingNote"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.muted
                text: pad.traditional
                      ? qsTr("Any stroke order; traditional forms are offered first")
                      : qsTr("Write one character, stroke by stroke")
            }
            ToolButton {
                objectName: "handwritingUndo"
                text: qsTr("Undo")
                focusPolicy: Qt.NoFocus
                enabled: pad.strokes.length > 0
                onClicked: pad.undo()
            }
            ToolButton {
                objectName: "handwritingClear"
                text: qsTr("Clear")
                focusPolicy: Qt.NoFocus
                enabled: pad.strokes.length > 0
                onClicked: pad.clear()
            }
        }

        // The candidates, best first; a traditional form shows the shape it came from.
        ListView {
            id: candidateRow
            objectName: "handwritingCandidates"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: pad.candidates

            delegate: ItemDelegate {
                required property var modelData
                required property int index
                readonly property string character: modelData.character
                objectName: "handwritingCandidate"
                width: 52
                height: 56
                padding: 0
                focusPolicy: Qt.NoFocus
                contentItem: Column {
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: character
                        font.pixelSize: 28
                        color: Theme.ink
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        visible: modelData.simplified !== character
                        text: modelData.simplified
                        font.pixelSize: 11
                        color: Theme.faint
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: parent.down ? Theme.blossomStrong : (index === 0 ? Theme.blossom : "transparent")
                }
                onClicked: pad.choose(character)
            }

            Label {
                anchors.centerIn: parent
                visible: candidateRow.count === 0
                text: pad.strokes.length === 0 ? qsTr("Draw a character below")
                                               : qsTr("…")
                color: Theme.faint
                font.pixelSize: 14
            }
        }

        Rectangle {
            id: box
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(pad.availableWidth, 300)
            Layout.preferredHeight: Layout.preferredWidth
            radius: 10
            color: Theme.paper
            border.color: Theme.divider
            border.width: 1

            // Guides, as on practice paper: a cross through the middle.
            Rectangle { x: parent.width / 2; y: 8; width: 1; height: parent.height - 16; color: Theme.divider }
            Rectangle { x: 8; y: parent.height / 2; width: parent.width - 16; height: 1; color: Theme.divider }

            Canvas {
                id: canvas
                objectName: "handwritingCanvas"
                anchors.fill: parent
                renderStrategy: Canvas.Cooperative

                // Each stroke as a smooth curve: quadratic pieces through the
                // midpoints, with the points drawn as their control points.
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.clearRect(0, 0, width, height)
                    ctx.strokeStyle = Theme.ink
                    ctx.fillStyle = Theme.ink
                    ctx.lineWidth = Math.max(4, width / 45)
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    for (var s = 0; s < pad.strokes.length; ++s) {
                        var points = pad.strokes[s]
                        if (points.length === 1) {
                            ctx.beginPath()
                            ctx.arc(points[0].x, points[0].y, ctx.lineWidth / 2, 0, 2 * Math.PI)
                            ctx.fill()
                            continue
                        }
                        ctx.beginPath()
                        ctx.moveTo(points[0].x, points[0].y)
                        for (var i = 1; i < points.length - 1; ++i) {
                            var midX = (points[i].x + points[i + 1].x) / 2
                            var midY = (points[i].y + points[i + 1].y) / 2
                            ctx.quadraticCurveTo(points[i].x, points[i].y, midX, midY)
                        }
                        var end = points[points.length - 1]
                        ctx.lineTo(end.x, end.y)
                        ctx.stroke()
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: function (mouse) { pad.startStroke(mouse.x, mouse.y) }
                onPositionChanged: function (mouse) { pad.extendStroke(mouse.x, mouse.y) }
                onReleased: pad.endStroke()
                onCanceled: pad.endStroke()
            }
        }
    }
}
