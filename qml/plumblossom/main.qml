import QtQml
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The whole scene. The native side connects the three request signals to
// the dictionary engine and sends the two detail payloads to the two
// functions below; everything else reaches the scene through "dict",
// "searchResults", "componentCharacters" and "settings".
Page {
    id: root

    width: 480
    height: 800

    signal matchChineseAsync(string search)
    signal matchEnglishAsync(string search)
    // The ranked search of every kind; mode 0 Auto, 1 English, 2 Chinese.
    signal searchAsync(string text, int mode)
    // The same, of the text exactly as typed: no spelling correction.
    signal searchAsTypedAsync(string text, int mode)
    signal requestDetailsAsync(int wordsKey)
    // Word-to-word navigation (wired beside the three above).
    signal findWordAsync(string text)
    signal requestCharacterReadingsAsync(string characters, string pinyin)

    // The query last sent to the engine (trimmed); empty shows the welcome.
    property string lastQuery: ""
    property bool lastQueryChinese: false
    // Results arrive in the order of the requests, one list per request, so
    // counting both tells whether the list on screen answers the last query.
    property int requestsSent: 0
    property int resultsReceived: 0
    readonly property bool searchPending: resultsReceived < requestsSent
    readonly property bool searching: searchPending || dict.searchInProgress

    // The entry shown by the details page: a copy, since the objects of the
    // result list are deleted by the next search.
    property var entry: null
    // Parsed extra-information payload of that entry, or null until it comes.
    property var detailInfo: null
    property var measureWords: []
    property bool measureWordsLoaded: false
    property bool awaitingMeasureWords: false
    // Each character's own reading, in the order of entry.traditional, once known.
    property var characterReadings: []

    // The words behind the one on screen, oldest first, as small records
    // ({entry, y}): a long chain costs a few strings per word, not a page.
    property var trail: []
    readonly property int maxTrail: 200
    // The word whose entries were asked for, with the reading its link named.
    property string pendingWord: ""
    property string pendingReading: ""

    // The "history" object, or null in a scene run without one.
    readonly property var historyStore: typeof history !== "undefined" ? history : null

    // Set when the scene is complete; the logging category is usable from then on.
    property bool loaded: false

    // Text in pictures ("pictures"), or null in a scene run without it.
    readonly property var pictureReader: typeof pictures !== "undefined" ? pictures : null

    // The flashcards ("study"), or null when the native side publishes none.
    readonly property var flashcards: typeof study !== "undefined" ? study : null
    // Empty, or what waits for another program to let go of the settings file.
    readonly property string settingsWaiting: settings.waitingMessage
        || (settings.searchKind ? settings.searchKind.waitingMessage : "")
        || (historyStore && historyStore.waitingMessage ? historyStore.waitingMessage : "")
        || (flashcards && flashcards.waitingMessage ? flashcards.waitingMessage : "")
        || (typeof hskChoice !== "undefined" && hskChoice ? hskChoice.waitingMessage : "")
        || (typeof reader !== "undefined" && reader ? reader.waitingMessage : "")
        || ""
    // The handwriting recogniser, or null in a scene run without one.
    readonly property var handwritingEngine: typeof handwriting !== "undefined" ? handwriting : null

    // From about 1,000 px wide the word page stands beside the list it was
    // opened from (results, history, favourites, HSK) instead of over it;
    // other pages take the whole width, and narrow windows keep one page.
    readonly property bool wide: width >= 1000
    readonly property int listWidth: Math.round(Math.max(380, Math.min(520, width * 0.38)))
    readonly property var listPages: ["searchPage", "historyPage", "favouritesPage", "hskPage"]
    readonly property bool sideBySide: wide && isListPage(stack.currentItem)

    readonly property bool useTraditional: settings.useTraditional
    readonly property var toneColors: settings.toneColorsEnabled
                                      ? [settings.tone1Color, settings.tone2Color, settings.tone3Color,
                                         settings.tone4Color, settings.tone5Color]
                                      : null

    Material.theme: Material.Light
    Material.primary: Theme.plum
    Material.accent: Theme.plumLight
    Material.foreground: Theme.ink
    Material.background: Theme.paper
    font.family: Theme.cjkFamily(useTraditional)
    font.pixelSize: 15

    LoggingCategory {
        id: sceneLog
        name: "plumblossom.scene"
        defaultLogLevel: LoggingCategory.Warning
    }

    // --- requests to the engine ---------------------------------------

    function search(text) {
        sendSearch(text, false)
    }

    // "search for ... instead": the words typed, not the correction shown.
    function searchAsTyped(text) {
        sendSearch(text, true)
    }

    function sendSearch(text, asTyped) {
        var query = String(text).trim()
        lastQuery = query
        if (query.length === 0)
            return
        var mode = settings.searchKind.mode
        lastQueryChinese = mode === 2 || Theme.looksChinese(query)
        requestsSent += 1
        console.info(sceneLog, asTyped ? "search as typed" : "search", ["auto", "english", "chinese"][mode],
                     JSON.stringify(query))
        if (asTyped)
            searchAsTypedAsync(query, mode)
        else
            searchAsync(query, mode)
    }

    // Auto, English, Chinese, Auto...
    function toggleSearchMode() {
        settings.searchKind.cycle()
        searchPage.searchNow()
    }

    function entryOf(object) {
        return {
            wordsKey: object.wordsKey,
            traditional: String(object.traditional),
            simplified: String(object.simplified),
            pinyin: String(object.pinyin),
            toneNums: String(object.toneNums),
            english: String(object.english)
        }
    }

    function isListPage(page) {
        return page !== null && page !== undefined && listPages.indexOf(page.objectName) >= 0
    }

    function detailsPage() {
        if (sideBySide)
            return detailsPane.page
        return stack.currentItem && stack.currentItem.objectName === "detailsPage" ? stack.currentItem : null
    }

    // Shows an entry on the details page (pushed when not on screen) and
    // asks the engine for its details; y is where the page scrolls to.
    function showEntry(shown, y) {
        entry = shown
        detailInfo = null
        measureWords = []
        measureWordsLoaded = false
        awaitingMeasureWords = false
        characterReadings = []
        console.info(sceneLog, "details", entry.wordsKey, JSON.stringify(entry.simplified))
        requestDetailsAsync(entry.wordsKey)
        if (entry.traditional.length > 1)
            requestCharacterReadingsAsync(entry.traditional, entry.pinyin)
        var page = detailsPage()
        if (!page && sideBySide) {
            page = sharedDetailsPage()
            placeInPane(page)
        } else if (!page) {
            page = sharedDetailsPage()
            // Under another page: back to it; off the stack: pushed. Still
            // leaving the stack (Back, then a tap at once): a page of its
            // own this time, since the leaving one is hidden when it is gone.
            if (page.StackView.status !== StackView.Inactive)
                page = stack.push(pageComponent("DetailsPage.qml"), { app: root })
            else if (page.StackView.index >= 0)
                stack.pop(page)
            else
                stack.push(page)
        }
        page.scrollTo(y)
    }

    // One details page serves every opening: a tap rebinds it to the entry
    // instead of building a page, so the word shows in the next frame. It is
    // built in idle time soon after start-up (or at the first tap, if that
    // comes sooner) and rests, hidden, on the shelf while off the stack.
    // In idle time its file is loaded in the background too: loading it at
    // once would hold the GUI thread while the type loader reads it and the
    // files it uses, among the first keystrokes.
    property var detailsIncubator: null
    property var detailsLoading: null
    function sharedDetailsPage() {
        if (!detailsIncubator)
            incubateDetailsPage(pageComponent("DetailsPage.qml"))
        if (detailsIncubator.status !== Component.Ready)
            detailsIncubator.forceCompletion()
        return detailsIncubator.object
    }
    function prepareDetailsPage() {
        if (detailsIncubator || detailsLoading)
            return
        detailsLoading = Qt.createComponent("DetailsPage.qml", Component.Asynchronous)
        if (detailsLoading.status === Component.Loading)
            detailsLoading.statusChanged.connect(detailsPageLoaded)
        else
            detailsPageLoaded()
    }
    function detailsPageLoaded() {
        if (detailsIncubator || detailsLoading.status !== Component.Ready)
            return
        pageComponents["DetailsPage.qml"] = detailsLoading
        incubateDetailsPage(detailsLoading)
    }
    function incubateDetailsPage(component) {
        detailsIncubator = component.incubateObject(detailsShelf, { app: root }, Qt.Asynchronous)
    }
    Item {
        id: detailsShelf
        visible: false
    }
    Component.onDestruction: {
        // A page file still loading must not call back into a scene that is gone.
        if (detailsLoading)
            detailsLoading.statusChanged.disconnect(detailsPageLoaded)
    }

    // The shared details page moves between the stack (one page at a time)
    // and the pane beside the list (wide windows).
    function placeInPane(page) {
        page.parent = detailsPane
        page.anchors.fill = detailsPane
        page.anchors.leftMargin = 1
        page.visible = true
        detailsPane.page = page
    }
    function takeFromPane() {
        var page = detailsPane.page
        if (!page)
            return null
        detailsPane.page = null
        page.anchors.fill = undefined
        page.anchors.leftMargin = 0
        // Sized by the stack again once pushed.
        page.width = undefined
        page.height = undefined
        page.visible = false
        page.parent = detailsShelf
        return page
    }
    // The window crossed the width: the word on screen moves to the pane
    // beside its list, or back over it, where it was scrolled to.
    onWideChanged: {
        var page, y
        if (wide) {
            if (!stack.currentItem || stack.currentItem.objectName !== "detailsPage" || stack.depth < 2
                    || !isListPage(stack.get(stack.depth - 2)))
                return
            y = stack.currentItem.scrollY
            stack.pop(StackView.Immediate)
            page = sharedDetailsPage()
            placeInPane(page)
            page.scrollTo(y)
        } else {
            var beside = isListPage(stack.currentItem)
            page = takeFromPane()
            if (!page || !entry || !beside)
                return
            y = page.scrollY
            stack.push(page, {}, StackView.Immediate)
            page.scrollTo(y)
        }
    }
    Timer {
        // Late enough to leave start-up and the first keystrokes alone.
        interval: 400
        running: root.loaded
        onTriggered: root.prepareDetailsPage()
    }

    function recordHistory(shown) {
        // Written a moment later: the tap does not wait for the disk.
        if (historyStore)
            historyStore.recordSoon(shown.wordsKey, shown.traditional, shown.simplified, shown.pinyin,
                                shown.toneNums, shown.english)
    }

    // From a list (results, favourites, history): a new chain starts. Beside
    // the list the keyboard stays where it was, so Up, Down and Enter go on
    // choosing words.
    function openDetails(object) {
        if (!object)
            return
        trail = []
        var shown = entryOf(object)
        var focused = sideBySide ? root.Window.activeFocusItem : null
        showEntry(shown, 0)
        if (focused)
            focused.forceActiveFocus()
        recordHistory(shown)
    }

    // From the word on screen to another: the one left behind is kept, with
    // its scroll position, for Back.
    function openFromWord(object) {
        var page = detailsPage()
        if (entry && page) {
            var kept = trail.concat([{ entry: entry, y: page.scrollY }])
            trail = kept.length > maxTrail ? kept.slice(kept.length - maxTrail) : kept
        }
        var shown = entryOf(object)
        showEntry(shown, 0)
        recordHistory(shown)
    }

    // A word tapped on a word's page (a reference, a measure word, a
    // character): the engine names its entries, then onWordFound decides.
    function followWord(word, reading) {
        pendingWord = String(word).trim()
        pendingReading = reading ? String(reading) : ""
        console.info(sceneLog, "follow", JSON.stringify(pendingWord), JSON.stringify(pendingReading))
        findWordAsync(pendingWord)
    }

    // A Chinese word tapped anywhere: back to the list, searching for it.
    function searchFor(word) {
        trail = []
        stack.pop(null)
        searchPage.setQuery(word)
    }

    // --- payloads from the engine --------------------------------------

    function onExtraInfoChanged(english) {
        var info = null
        try {
            info = JSON.parse(String(english))
        } catch (error) {
            console.warn("unreadable extra information:", error)
        }
        // Payloads of an entry the user has already left are dropped; the
        // measure words that follow belong to the same request.
        var current = info !== null && typeof info === "object" && entry !== null
                && info.wordsKey === entry.wordsKey
        awaitingMeasureWords = current
        if (!current)
            return
        detailInfo = info
        console.info(sceneLog, "extra info", info.wordsKey, "definitions",
                     Array.isArray(info.english) ? info.english.length : 0)
    }

    function classifiersChanged(english) {
        if (!awaitingMeasureWords)
            return
        awaitingMeasureWords = false
        var list = []
        try {
            var parsed = JSON.parse(String(english))
            if (Array.isArray(parsed))
                list = parsed.filter(function (item) { return item && typeof item === "object" })
        } catch (error) {
            console.warn("unreadable measure words:", error)
        }
        measureWords = list
        measureWordsLoaded = true
        console.info(sceneLog, "measure words", list.length)
    }

    // One entry, or one reading among several entries, opens at once; other
    // readings go to the chooser; a word that names no entry lists the words
    // that start with it, or falls back to a search.
    function onWordFound(payload) {
        var found = null
        try {
            found = JSON.parse(String(payload))
        } catch (error) {
            console.warn("unreadable word lookup:", error)
        }
        if (!found || found.text !== pendingWord || !detailsPage())
            return
        pendingWord = ""
        var entries = Array.isArray(found.entries) ? found.entries : []
        console.info(sceneLog, "word found", JSON.stringify(found.text), found.exact ? "exact" : "starting",
                     entries.length)
        if (entries.length === 0) {
            searchFor(found.text)
            return
        }
        if (!found.exact) {
            console.info(sceneLog, "chooser", entries.length, "starting")
            chooser.offer(found.text, entries, false)
            return
        }
        var named = entries.filter(function (e) { return Theme.sameReading(e.pinyin, pendingReading) })
        if (named.length > 0)
            entries = named
        var readings = []
        entries.forEach(function (e) {
            if (!readings.some(function (r) { return Theme.sameReading(r, e.pinyin) }))
                readings.push(e.pinyin)
        })
        if (readings.length === 1) {
            openFromWord(entries[0])
        } else {
            console.info(sceneLog, "chooser", readings.length, "readings")
            chooser.offer(found.text, entries, true)
        }
    }

    function onCharacterReadingsFound(payload) {
        var found = null
        try {
            found = JSON.parse(String(payload))
        } catch (error) {
            console.warn("unreadable character readings:", error)
        }
        if (found && entry && found.characters === entry.traditional && found.pinyin === entry.pinyin
                && Array.isArray(found.readings))
            characterReadings = found.readings.map(String)
    }

    Connections {
        target: searchResults
        function onModelReset() {
            root.resultsReceived = Math.min(root.resultsReceived + 1, root.requestsSent)
            searchPage.resultsArrived()
            if (!root.searchPending)
                console.info(sceneLog, "results", searchResults.count, "for", JSON.stringify(root.lastQuery))
        }
    }

    Connections {
        target: searchPage
        function onHandwritingOpenChanged() {
            console.info(sceneLog, "handwriting pad", searchPage.handwritingOpen ? "open" : "closed")
        }
    }

    Connections {
        target: root.handwritingEngine
        function onCandidatesChanged() {
            var candidates = root.handwritingEngine.candidates
            if (candidates.length > 0)
                console.info(sceneLog, "handwriting", candidates.length, "candidates, first",
                             JSON.stringify(candidates[0].character))
        }
    }

    Connections {
        target: settings
        function onSearchByChineseChanged() { console.info(sceneLog, "search by chinese", settings.searchByChinese) }
        function onUseTraditionalChanged() { console.info(sceneLog, "traditional", settings.useTraditional) }
        function onToneColorsEnabledChanged() { console.info(sceneLog, "tone colours", settings.toneColorsEnabled) }
    }

    // --- navigation -----------------------------------------------------

    // Back closes the chooser, then walks the chain of words to where it
    // started, then leaves the page.
    function goBack() {
        if (chooser.opened) {
            chooser.close()
        } else if (detailsPage() && trail.length > 0) {
            var place = trail[trail.length - 1]
            trail = trail.slice(0, trail.length - 1)
            showEntry(place.entry, place.y)
        } else if (stack.depth > 1) {
            trail = []
            stack.pop()
        } else if (searchPage.handwritingOpen) {
            searchPage.closeHandwriting()
        } else {
            searchPage.clearQuery()
        }
    }

    // The pages beside the search page are compiled when first opened, not
    // at start-up; each file's component is kept for the next time.
    property var pageComponents: ({})
    function pageComponent(file) {
        if (!pageComponents[file])
            pageComponents[file] = Qt.createComponent(file)
        return pageComponents[file]
    }

    function showPage(file, name, properties) {
        if (stack.currentItem && stack.currentItem.objectName === name)
            return
        stack.pop(null, StackView.Immediate)
        stack.push(pageComponent(file), Object.assign({ app: root }, properties || {}))
    }

    function showFavourites() { showPage("FavouritesPage.qml", "favouritesPage") }
    // The words of an HSK level (1-6), most common first.
    function showHsk(level) {
        hskLevel = level >= 1 && level <= 7 ? level : 1
        showPage("HskPage.qml", "hskPage", { level: Qt.binding(function () { return root.hskLevel }) })
    }
    property int hskLevel: 1
    function showSettings() { showPage("SettingsPage.qml", "settingsPage") }
    function showReader() { showPage("ReaderPage.qml", "readerPage") }
    function showStudy() { showPage("StudyPage.qml", "studyPage") }
    function showPictures() {
        if (pictureReader)
            showPage("PicturePage.qml", "picturePage")
    }
    // Text from elsewhere (a picture) in the reader, above the page it came
    // from, so Back returns there; without the reader, split by the search.
    function readText(text, title) {
        if (typeof reader === "undefined" || reader === null) {
            searchFor(String(text).replace(/\s+/g, ""))
            return
        }
        reader.openText(text, title || "")
        stack.push(pageComponent("ReaderPage.qml"), { app: root })
    }
    function showReview() { stack.push(pageComponent("ReviewPage.qml"), { app: root }) }
    function showStats() { stack.push(pageComponent("StatsPage.qml"), { app: root }) }
    function showCards() { stack.push(pageComponent("CardBrowserPage.qml"), { app: root }) }
    function showToneDrill() { stack.push(pageComponent("ToneDrillPage.qml"), { app: root }) }
    function offerUndo(message, action) { undoBar.offer(message, action) }
    function showHistory() {
        if (historyStore)
            historyStore.flush()
        showPage("HistoryPage.qml", "historyPage")
    }

    // Called by each page once it is on screen and has the keyboard.
    function pageShown(page) {
        if (loaded)
            console.info(sceneLog, "page", page.objectName)
    }

    function logFocus(what) {
        console.info(sceneLog, "focus", JSON.stringify(String(what)))
    }

    function focusSearch() {
        if (stack.depth > 1)
            stack.pop(null)
        searchPage.focusField()
    }

    // Removal offers Undo for a few seconds; the undone favourite comes back
    // with the same six fields, where it was in the list.
    function removeFavourite(object) {
        var removed = entryOf(object)
        var place = settings.favouritePlace(removed.wordsKey)
        settings.removeFavourite(removed.wordsKey)
        // A removal the file refused (read-only, locked) leaves the word listed: say so.
        if (settings.isFavourite(removed.wordsKey)) {
            undoBar.tell(qsTr("%1 could not be removed from favourites: %2")
                         .arg(Theme.headword(removed, useTraditional))
                         .arg(settings.unsavedReason.length > 0 ? settings.unsavedReason
                                                                 : qsTr("the settings file can't be written")))
            return
        }
        undoBar.offer(qsTr("Removed %1 from favourites").arg(Theme.headword(removed, useTraditional)), function () {
            settings.restoreFavourite(place, removed.wordsKey, removed.traditional, removed.simplified,
                                      removed.pinyin, removed.toneNums, removed.english)
        })
    }

    function toggleFavourite() {
        if (detailsPage())
            detailsPage().toggleFavourite()
    }

    header: AppToolBar {
        app: root
        page: stack.currentItem
        depth: stack.depth
    }

    // Banners of features that cannot keep the user's data this session;
    // each stays until dismissed.
    Column {
        id: notices
        anchors.top: parent.top
        width: parent.width

        NoticeBanner {
            objectName: "settingsNotice"
            width: parent.width
            text: settings.unsavedReason.length > 0
                  ? qsTr("Preferences and favourites can't be saved this session: %1").arg(settings.unsavedReason)
                  : ""
        }
        NoticeBanner {
            objectName: "studyNotice"
            width: parent.width
            text: root.flashcards && root.flashcards.problem ? qsTr("Flashcards: %1.").arg(root.flashcards.problem) : ""
        }
        // Changes made while another program holds the settings file: shown
        // at once, written when it lets go.
        NoticeBanner {
            objectName: "waitingNotice"
            width: parent.width
            text: root.settingsWaiting
        }
    }

    StackView {
        id: stack
        objectName: "stack"
        anchors.top: notices.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: root.sideBySide ? parent.width - root.listWidth : 0
        anchors.bottom: parent.bottom
        initialItem: SearchPage {
            id: searchPage
            app: root
        }
    }

    // Beside the list on wide windows: the word chosen there, or a hint.
    Item {
        id: detailsPane
        objectName: "detailsPane"
        property var page: null
        anchors.top: notices.bottom
        anchors.left: stack.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.sideBySide

        Rectangle {
            anchors.fill: parent
            color: Theme.paper
        }
        Rectangle {
            width: 1
            height: parent.height
            color: Theme.divider
        }
        Label {
            objectName: "detailsPaneHint"
            anchors.centerIn: parent
            width: parent.width - 64
            visible: !detailsPane.page
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("The word you choose on the left is shown here.")
            font.pixelSize: 16
            color: Theme.muted
        }
    }

    WordChooser {
        id: chooser
        objectName: "wordChooser"
        onChosen: function (picked) { root.openFromWord(picked) }
    }

    UndoBar {
        id: undoBar
        objectName: "undoBar"
    }

    Shortcut {
        sequences: ["Ctrl+F", "Ctrl+L", "/"]
        onActivated: root.focusSearch()
    }
    Shortcut {
        sequences: ["Esc", "Alt+Left", "Back"]
        onActivated: root.goBack()
    }
    Shortcut {
        sequence: "Ctrl+D"
        onActivated: root.showFavourites()
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: root.showSettings()
    }
    Shortcut {
        sequence: "Ctrl+R"
        onActivated: root.showStudy()
    }
    Shortcut {
        sequence: "Ctrl+T"
        onActivated: root.toggleSearchMode()
    }
    Shortcut {
        sequence: "Ctrl+H"
        onActivated: {
            root.focusSearch()
            searchPage.toggleHandwriting()
        }
    }
    Shortcut {
        sequence: "Ctrl+S"
        onActivated: root.toggleFavourite()
    }
    Shortcut {
        sequence: "Ctrl+P"
        onActivated: {
            if (detailsPage())
                detailsPage().sayWord()
        }
    }
    Shortcut {
        sequence: "Ctrl+Shift+O"
        onActivated: root.showPictures()
    }
    Shortcut {
        sequence: "Ctrl+Shift+H"
        onActivated: root.showHistory()
    }
    Shortcut {
        sequence: "Ctrl+Z"
        enabled: undoBar.offering
        onActivated: undoBar.undo()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }

    Component.onCompleted: {
        loaded = true
        searchPage.focusField()
        console.info(sceneLog, "ready")
    }
}
