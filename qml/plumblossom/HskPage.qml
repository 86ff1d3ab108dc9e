import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The words of an HSK list, one level at a time (the tabs, or ← / →),
// most common first; each opens its entry. It opens on the list chosen in
// the settings; the switch above the tabs shows the other list. Each tab
// says how many words its level has. Lists are kept once loaded.
Page {
    id: page

    objectName: "hskPage"
    title: qsTr("%1 · %2").arg(listName(hskList)).arg(levelName(level))

    property var app
    property int level: 1
    readonly property bool available: typeof wordExtras !== "undefined" && wordExtras !== null
                                      && wordExtras.hskAvailable
    // 3 = HSK 3.0, 2 = HSK 2.0; the chosen list until the switch says otherwise.
    property int hskList: available ? wordExtras.chosenList : 3
    readonly property int levelCount: hskList === 3 ? 7 : 6
    // "list-level" → array of entries, filled as the engine answers.
    property var lists: ({})
    readonly property string listKey: hskList + "-" + level
    readonly property var words: lists[listKey] || []
    readonly property bool loading: available && lists[listKey] === undefined

    function listName(list) {
        return list === 2 ? "HSK 2.0" : "HSK 3.0"
    }

    function levelName(l) {
        return l === 7 ? "7–9" : String(l)
    }

    function request() {
        if (available && lists[listKey] === undefined)
            wordExtras.requestHskListOf(hskList, level)
    }

    function chooseLevel(newLevel) {
        if (newLevel >= 1 && newLevel <= levelCount)
            app.hskLevel = newLevel
    }

    function chooseList(newList) {
        hskList = newList
        if (level > levelCount)
            app.hskLevel = levelCount
        list.currentIndex = words.length > 0 ? 0 : -1
        request()
    }

    // A word of the list opens its entry; one CC-CEDICT lacks (车上) is
    // searched, which splits it into its words.
    function open(word) {
        if (word.wordsKey >= 0)
            app.openDetails(word)
        else
            app.searchFor(word.simplified)
    }

    function openCurrent() {
        if (list.currentIndex >= 0 && list.currentIndex < words.length)
            open(words[list.currentIndex])
    }

    function withoutEntryNoted(word) {
        if (word.wordsKey >= 0)
            return word
        return Object.assign({}, word, { english: qsTr("Not in CC-CEDICT: tap to search its words") })
    }

    onListKeyChanged: {
        // While the page is made, before `words` is first evaluated.
        list.currentIndex = (lists[listKey] || []).length > 0 ? 0 : -1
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
            if (!answer || typeof answer.level !== "number" || typeof answer.list !== "number"
                    || !Array.isArray(answer.words))
                return
            var copy = Object.assign({}, page.lists)
            copy[answer.list + "-" + answer.level] = answer.words.filter(function (w) {
                return w && typeof w.wordsKey === "number" && typeof w.simplified === "string"
            }).map(page.withoutEntryNoted)
            page.lists = copy
            if (answer.list + "-" + answer.level === page.listKey && list.currentIndex < 0 && page.words.length > 0)
                list.currentIndex = 0
        }
    }

    StackView.onActivated: {
        list.forceActiveFocus()
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    header: Column {
        TabBar {
            id: listTabs
            width: parent.width
            currentIndex: page.hskList === 3 ? 0 : 1
            Repeater {
                model: [3, 2]
                TabButton {
                    required property int modelData
                    objectName: "hskList" + modelData
                    text: page.listName(modelData)
                    focusPolicy: Qt.NoFocus
                    onClicked: page.chooseList(modelData)
                }
            }
        }
        TabBar {
            id: tabs
            width: parent.width
            currentIndex: page.level - 1
            Repeater {
                model: page.levelCount
                TabButton {
                    required property int index
                    objectName: "hskTab" + (index + 1)
                    readonly property int count: page.available && wordExtras.hskReady
                                                 ? wordExtras.hskWordCount(page.hskList, index + 1) : 0
                    text: page.levelName(index + 1) + (count > 0 ? " (" + count + ")" : "")
                    // Never cut to "1 (5…": on a narrow window the tabs scroll instead.
                    width: Math.max(implicitWidth, tabs.width / page.levelCount)
                    focusPolicy: Qt.NoFocus
                    onClicked: page.chooseLevel(index + 1)
                }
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
            text: list.count > 0 ? qsTr("%1 %2: %3 words, most common first").arg(page.listName(page.hskList))
                                   .arg(page.levelName(page.level)).arg(list.count) : ""
        }

        delegate: EntryDelegate {
            required property var modelData
            object: modelData
            width: ListView.view.width
            current: ListView.isCurrentItem && list.activeFocus
            onClicked: {
                list.currentIndex = index
                page.open(modelData)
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
