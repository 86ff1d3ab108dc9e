import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The start page's last few words, newest first; Tab reaches each row,
// Enter or Space opens it. Says so when history is off.
ColumnLayout {
    id: recentWords

    property var app
    readonly property var store: app ? app.historyStore : null

    visible: store !== null && (store.recent.count > 0 || !store.enabled)
    spacing: 0

    HistoryNotice {
        Layout.fillWidth: true
        store: recentWords.store
    }

    RowLayout {
        Layout.fillWidth: true
        visible: recentWords.store !== null && recentWords.store.recent.count > 0
        Label {
            Layout.fillWidth: true
            text: qsTr("RECENT")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.letterSpacing: 1
            color: Theme.plumLight
        }
        Button {
            objectName: "allHistoryButton"
            flat: true
            text: qsTr("All history \u203a")
            font.pixelSize: 13
            Material.foreground: Theme.link
            Accessible.name: qsTr("All history (Ctrl+Shift+H)")
            onClicked: recentWords.app.showHistory()
        }
    }

    // A list that never scrolls on its own: the start page scrolls it. Its
    // rows are made only once it is on screen with its width: a row made
    // hidden or zero wide keeps its word squeezed to nothing.
    ListView {
        id: recentList
        objectName: "recentList"
        Layout.fillWidth: true
        interactive: false
        model: recentWords.visible && recentList.width > 0 ? recentWords.store.recent : null
        // Its height follows its rows a moment later: at once, a row growing
        // to its width would make the start page's layout arrange again while
        // it arranges.
        Binding on Layout.preferredHeight {
            value: recentList.contentHeight
            delayed: true
        }
        delegate: EntryDelegate {
            objectName: "recentEntry"
            width: ListView.view.width
            focusPolicy: Qt.TabFocus
            current: activeFocus
            onClicked: recentWords.app.openDetails(object)
            Keys.onReturnPressed: recentWords.app.openDetails(object)
            Keys.onEnterPressed: recentWords.app.openDetails(object)
        }
    }
}
