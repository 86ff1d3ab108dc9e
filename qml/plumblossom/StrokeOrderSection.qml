import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The word page's stroke order: each distinct character of the word, in the
// reader's script, with its own player.
Flow {
    id: section

    objectName: "strokeOrderSection"

    property string word
    property bool trad: false

    readonly property var reader: typeof strokeOrder === "undefined" ? null : strokeOrder
    // Characters only (no Latin letters, digits or punctuation), each once.
    readonly property var characters: {
        var list = []
        var chars = Array.from(word)
        for (var i = 0; i < chars.length; ++i) {
            var c = chars[i]
            if (/[\u3400-\u9fff\uf900-\ufaff]|[\ud840-\ud8bf][\udc00-\udfff]/.test(c) && list.indexOf(c) < 0)
                list.push(c)
        }
        return list
    }

    visible: characters.length > 0
    spacing: 14

    Repeater {
        model: section.characters
        StrokeOrderView {
            required property string modelData
            character: modelData
            strokeData: section.reader ? section.reader.strokes(modelData) : null
        }
    }
}
