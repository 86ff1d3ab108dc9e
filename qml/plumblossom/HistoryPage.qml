import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Every word the user opened, newest first. Enter or a tap opens one,
// Delete or ✕ removes one, "Clear all" empties the history. Every change
// rebuilds the list, so a row's object is never used after a removal.
Page {
    id: page

    objectName: "historyPage"
    title: qsTr("History")

    property var app
    readonly property var store: app.historyStore

    function openCurrent() {
        if (list.currentItem)
            app.openDetails(list.currentItem.object)
    }

    function removeCurrent() {
        if (!list.currentItem || !list.currentItem.object)
            return
        var keep = list.currentIndex
        store.remove(list.currentItem.object.wordsKey)
        list.currentIndex = Math.min(keep, list.count - 1)
    }

    StackView.onActivated: {
        list.forceActiveFocus()
        if (list.currentIndex < 0 && list.count > 0)
            list.currentIndex = 0
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    header: RowLayout {
        visible: list.count > 0 || notice.visible
        spacing: 8

        Label {
            Layout.fillWidth: true
            leftPadding: 16
            topPadding: 8
            bottomPadding: 4
            color: Theme.muted
            font.pixelSize: 13
            text: list.count === 1 ? qsTr("1 word, newest first") : qsTr("%1 words, newest first").arg(list.count)
        }
        Button {
            objectName: "clearHistoryButton"
            visible: list.count > 0
            flat: true
            text: qsTr("Clear all")
            font.pixelSize: 13
            Material.foreground: Theme.link
            Accessible.name: qsTr("Clear all history")
            onClicked: confirmClear.open()
        }
    }

    HistoryNotice {
        id: notice
        store: page.store
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        anchors.topMargin: notice.visible ? notice.height : 0
        clip: true
        model: page.store ? page.store.entries : null
        reuseItems: true
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: page.title
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: EntryDelegate {
            objectName: "historyEntry"
            width: ListView.view.width
            removable: true
            removeText: qsTr("Remove from history")
            current: ListView.isCurrentItem && list.activeFocus
            onClicked: {
                list.currentIndex = index
                page.app.openDetails(object)
            }
            // The removal rebuilds the list and with it this row.
            onRemoveClicked: page.store.remove(object.wordsKey)
        }

        Keys.onReturnPressed: page.openCurrent()
        Keys.onEnterPressed: page.openCurrent()
        // Delete removes the highlighted word; Shift+Delete asks to clear all.
        Keys.onDeletePressed: function (event) {
            if (event.modifiers & Qt.ShiftModifier)
                confirmClear.open()
            else
                page.removeCurrent()
        }

        ScrollBar.vertical: ScrollBar { }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 64
        visible: list.count === 0 && !notice.visible
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "\u21ba"
            font.pixelSize: 56
            color: Theme.blossomStrong
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No history yet")
            font.pixelSize: 18
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("The words you open are listed here, newest first.")
            font.pixelSize: 14
            color: Theme.muted
        }
    }

    Dialog {
        id: confirmClear
        objectName: "confirmClearHistory"
        anchors.centerIn: parent
        modal: true
        // A set width: a wrapping label's width would otherwise follow the
        // dialog's, which follows the label's.
        width: Math.min(page.width - 48, 420)
        title: qsTr("Clear all history?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        Label {
            width: confirmClear.availableWidth
            text: qsTr("All %1 words will be removed from the history.").arg(list.count)
            wrapMode: Text.Wrap
        }
        onAccepted: page.store.clear()
        onClosed: list.forceActiveFocus()
    }
}
