import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// Plays `pinyin` (any notation) through the application's speaker. When
// speech cannot work here the button is disabled and its tooltip (and
// accessible description) says why. The wrapper keeps the tooltip for a
// disabled button, which gets no hover of its own.
Item {
    id: wrapper

    property string pinyin
    property real size: 34

    readonly property var speaker: typeof speech === "undefined" ? null : speech
    readonly property bool canSpeak: speaker !== null && speaker.available
    readonly property string reason: speaker === null ? qsTr("Speech is not available")
                                                      : speaker.unavailableReason
    readonly property string tip: canSpeak ? qsTr("Listen") : reason

    // From the button or a shortcut. When speech cannot work, the speaker
    // still hears of it (and reports the reason), and the reason shows here.
    function play() {
        if (speaker !== null && pinyin.length > 0)
            speaker.say(pinyin)
        if (!canSpeak)
            reasonTip.show(reason, 2500)
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    IconButton {
        id: button
        objectName: "speakerButton"
        anchors.fill: parent
        implicitWidth: wrapper.size
        implicitHeight: wrapper.size
        iconSize: wrapper.size * 0.6
        enabled: wrapper.canSpeak && wrapper.pinyin.length > 0
        // A speaker with two sound waves.
        iconPath: "M3 9H7L12 5V19L7 15H3Z"
                  + "M14.5 8.6A4.5 4.5 0 0 1 14.5 15.4L15.6 16.5A6 6 0 0 0 15.6 7.5Z"
                  + "M16.8 5.6A8.5 8.5 0 0 1 16.8 18.4L17.9 19.5A10 10 0 0 0 17.9 4.5Z"
        iconColor: wrapper.speaker && wrapper.speaker.busy ? Theme.link : Theme.plum
        Accessible.name: qsTr("Listen")
        Accessible.description: wrapper.tip
        onClicked: wrapper.play()
    }

    HoverHandler {
        id: hover
    }
    ToolTip {
        id: reasonTip
        objectName: "speakerReason"
    }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: wrapper.tip
}
