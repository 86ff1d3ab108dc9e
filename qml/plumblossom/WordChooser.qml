import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// A short list to choose from when a tapped word names several entries
// (different readings), or none but words start with it. Up/Down and Enter
// choose, Esc closes; the word on screen stays as it was.
Popup {
    id: chooser

    property string word: ""
    property bool exact: true
    property var entries: []

    signal chosen(var entry)

    function offer(text, list, isExact) {
        word = text
        exact = isExact
        entries = list
        open()
        choices.currentIndex = 0
        choices.forceActiveFocus()
    }

    function chooseCurrent() {
        if (choices.currentIndex < 0 || choices.currentIndex >= entries.length)
            return
        var picked = entries[choices.currentIndex]
        close()
        chosen(picked)
    }

    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 420, 520)
    height: Math.min(implicitHeight, parent ? parent.height - 96 : 600)
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Gone at once when a word is chosen, so the next Esc is Back, not
    // swallowed by a chooser still fading out.
    exit: null

    contentItem: ColumnLayout {
        spacing: 0
        Accessible.role: Accessible.Dialog
        Accessible.name: heading.text

        Label {
            id: heading
            objectName: "chooserHeading"
            Layout.fillWidth: true
            leftPadding: 16
            rightPadding: 16
            topPadding: 14
            bottomPadding: 8
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: Theme.muted
            text: chooser.exact ? qsTr("“%1” has several readings").arg(chooser.word)
                                : qsTr("No entry for “%1”. Words that start with it:").arg(chooser.word)
        }

        ListView {
            id: choices
            objectName: "chooserList"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: chooser.parent ? chooser.parent.height - 200 : 480
            clip: true
            model: chooser.entries
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            Accessible.role: Accessible.List
            Accessible.name: heading.text
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

            delegate: EntryDelegate {
                required property var modelData
                objectName: "chooserEntry"
                object: modelData
                width: ListView.view.width
                current: ListView.isCurrentItem
                onClicked: {
                    choices.currentIndex = index
                    chooser.chooseCurrent()
                }
            }

            Keys.onReturnPressed: chooser.chooseCurrent()
            Keys.onEnterPressed: chooser.chooseCurrent()
            ScrollBar.vertical: ScrollBar { }
        }

        Button {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 6
            flat: true
            text: qsTr("Cancel")
            Accessible.name: qsTr("Cancel, stay on this word")
            onClicked: chooser.close()
        }
    }
}
