import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The words of the HSK 2.0 list, one level at a time (the tabs, or ← / →),
// most common first; each opens its entry. Lists are kept once loaded.
Page {
    id: page

    objectName: "hskPage"
    title: qsTr("HSK %1").arg(level)

    property var app
    property int level: 1
    // Level → array of entries, filled as the engine answers.
    property var lists: ({})
    readonly property var words: lists[level] || []
    readonly property bool available: typeof wordExtras !== "undefined" && wordExtras !== null
                                      && wordExtras.hskAvailable
    readonly property bool loading: available && lists[level] === undefined

    function request() {
        if (available && lists[level] === undefined)
            wordExtras.requestHskList(level)
    }

    function chooseLevel(newLevel) {
        if (newLevel >= 1 && newLevel <= 6)
            app.hskLevel = newLevel
    }

    function openCurrent() {
        if (list.currentIndex >= 0 && list.currentIndex < words.length)
            app.openDetails(words[list.currentIndex])
    }

    onLevelChanged: {
        list.currentIndex = words.length > 0 ? 0 : -1
        request()
    }
    Component.onCompleted: request()

    Connections {
        target: page.available ? wordExtras : null
        function onHskListChanged(payload) {
            var answer = null
            try {
                answer = JSON.parse(String(payload))
            } catch (error) {
                console.warn("unreadable HSK list:", error)
                return
            }
            if (!answer || typeof answer.level !== "number" || !Array.isArray(answer.words))
                return
            var copy = Object.assign({}, page.lists)
            copy[answer.level] = answer.words.filter(function (w) { return w && typeof w.wordsKey === "number" })
            page.lists = copy
            if (answer.level === page.level && list.currentIndex < 0 && page.words.length > 0)
                list.currentIndex = 0
        }
    }

    StackView.onActivated: {
        list.forceActiveFocus()
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    header: TabBar {
        id: tabs
        currentIndex: page.level - 1
        Repeater {
            model: 6
            TabButton {
                required property int index
                objectName: "hskTab" + (index + 1)
                text: "HSK " + (index + 1)
                focusPolicy: Qt.NoFocus
                onClicked: page.chooseLevel(index + 1)
            }
        }
    }

    ListView {
        id: list
        objectName: "hskList"
        anchors.fill: parent
        clip: true
        model: page.words
        reuseItems: true
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: true
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

        header: Label {
            width: list.width
            height: 30
            verticalAlignment: Text.AlignBottom
            leftPadding: 16
            topPadding: 8
            bottomPadding: 4
            color: Theme.muted
            font.pixelSize: 13
            text: list.count > 0 ? qsTr("%1 words, most common first").arg(list.count) : ""
        }

        delegate: EntryDelegate {
            required property var modelData
            object: modelData
            width: ListView.view.width
            current: ListView.isCurrentItem && list.activeFocus
            onClicked: {
                list.currentIndex = index
                page.app.openDetails(modelData)
            }
        }

        Keys.onReturnPressed: page.openCurrent()
        Keys.onEnterPressed: page.openCurrent()
        Keys.onLeftPressed: page.chooseLevel(page.level - 1)
        Keys.onRightPressed: page.chooseLevel(page.level + 1)

        ScrollBar.vertical: ScrollBar { }
    }

    Label {
        anchors.centerIn: parent
        width: parent.width - 64
        visible: list.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.loading ? qsTr("Loading…")
                           : page.available ? qsTr("No words")
                                            : qsTr("HSK lists are not available: %1")
                                              .arg(typeof wordExtras !== "undefined" && wordExtras
                                                   ? wordExtras.unavailableReason : qsTr("no word data"))
        font.pixelSize: 15
        color: Theme.muted
    }
}
