import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The words the user starred, oldest first. Every change rebuilds the
// list, so a row's object is never used after a removal.
Page {
    id: page

    objectName: "favouritesPage"
    title: qsTr("Favourites")

    property var app

    // Objects come from the delegates, not from the model's get(), which
    // would hand them to the JavaScript engine to collect.
    function openCurrent() {
        if (list.currentItem)
            app.openDetails(list.currentItem.object)
    }

    function removeCurrent() {
        if (!list.currentItem || !list.currentItem.object)
            return
        var keep = list.currentIndex
        app.removeFavourite(list.currentItem.object)
        list.currentIndex = Math.min(keep, list.count - 1)
    }

    StackView.onActivated: {
        list.forceActiveFocus()
        if (list.currentIndex < 0 && list.count > 0)
            list.currentIndex = 0
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    ListView {
        id: list
        objectName: "favouritesList"
        anchors.fill: parent
        clip: true
        model: settings.favouritesList
        reuseItems: true
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: true
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

        header: Label {
            width: ListView.view.width
            visible: list.count > 0
            height: visible ? implicitHeight : 0
            leftPadding: 16
            topPadding: 8
            bottomPadding: 4
            color: Theme.muted
            font.pixelSize: 13
            text: list.count === 1 ? qsTr("1 word") : qsTr("%1 words").arg(list.count)
        }

        delegate: EntryDelegate {
            width: ListView.view.width
            removable: true
            current: ListView.isCurrentItem && list.activeFocus
            onClicked: {
                list.currentIndex = index
                page.app.openDetails(object)
            }
            // The removal rebuilds the list and with it this row: nothing
            // after the call may touch the row's object.
            onRemoveClicked: page.app.removeFavourite(object)
        }

        Keys.onReturnPressed: page.openCurrent()
        Keys.onEnterPressed: page.openCurrent()
        Keys.onDeletePressed: page.removeCurrent()

        ScrollBar.vertical: ScrollBar { }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 64
        visible: list.count === 0
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "\u2606"
            font.pixelSize: 56
            color: Theme.blossomStrong
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No favourites yet")
            font.pixelSize: 18
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Open a word and tap its star (or press Ctrl+S) to keep it here.")
            font.pixelSize: 14
            color: Theme.muted
        }
    }
}
