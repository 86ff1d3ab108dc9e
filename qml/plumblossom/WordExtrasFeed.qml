import QtQml

// The extras of the entry on a page: HSK level, frequency band and example
// sentences, asked from "wordExtras" whenever the entry changes. Answers
// for another entry (the user moved on) are dropped. Without "wordExtras"
// (an older host) it stays empty.
QtObject {
    id: feed

    property int wordsKey: -1

    readonly property bool enabled: typeof wordExtras !== "undefined" && wordExtras !== null
    property bool loaded: false
    property int hsk: 0
    property int hsk2: 0
    property int hsk3: 0
    // What the HSK list says of the word (parts of speech, measure words), "" when nothing.
    property string hskParts: ""
    property string hskMeasureWords: ""
    // The list's parts of speech by name (CC-CEDICT gives none), and its
    // measure words as entries where CC-CEDICT gives none.
    property var partsOfSpeech: []
    property var listMeasureWords: []
    property string frequency: ""
    property int sentenceCount: 0
    property var sentences: []
    property bool loadingMore: false

    readonly property bool hasMore: sentences.length < sentenceCount

    function reset() {
        loaded = false
        hsk = 0
        hsk2 = 0
        hsk3 = 0
        hskParts = ""
        hskMeasureWords = ""
        partsOfSpeech = []
        listMeasureWords = []
        frequency = ""
        sentenceCount = 0
        sentences = []
        loadingMore = false
    }

    function parse(payload) {
        try {
            var value = JSON.parse(String(payload))
            return value !== null && typeof value === "object" && value.wordsKey === wordsKey ? value : null
        } catch (error) {
            console.warn("unreadable word extras:", error)
            return null
        }
    }

    function validSentences(list) {
        return Array.isArray(list) ? list.filter(function (s) {
            return s && typeof s.chinese === "string" && typeof s.english === "string"
        }) : []
    }

    function loadMore() {
        if (!enabled || loadingMore || !hasMore)
            return
        loadingMore = true
        wordExtras.requestSentences(wordsKey, sentences.length)
    }

    function request() {
        reset()
        if (enabled && wordsKey >= 0)
            wordExtras.requestWordExtras(wordsKey)
    }

    onWordsKeyChanged: request()
    Component.onCompleted: request()

    property Connections connections: Connections {
        target: feed.enabled ? wordExtras : null
        function onWordExtrasChanged(payload) {
            var info = feed.parse(payload)
            if (!info)
                return
            feed.hsk = typeof info.hsk === "number" ? info.hsk : 0
            feed.hsk2 = typeof info.hsk2 === "number" ? info.hsk2 : 0
            feed.hsk3 = typeof info.hsk3 === "number" ? info.hsk3 : 0
            feed.hskParts = typeof info.hskParts === "string" ? info.hskParts : ""
            feed.hskMeasureWords = typeof info.hskMeasureWords === "string" ? info.hskMeasureWords : ""
            feed.partsOfSpeech = Array.isArray(info.partsOfSpeech)
                    ? info.partsOfSpeech.filter(function (p) { return typeof p === "string" && p.length > 0 }) : []
            feed.listMeasureWords = Array.isArray(info.listMeasureWords)
                    ? info.listMeasureWords.filter(function (m) {
                        return m && typeof m.simplified === "string" && typeof m.english === "string" })
                    : []
            feed.frequency = typeof info.frequency === "string" ? info.frequency : ""
            feed.sentenceCount = typeof info.sentenceCount === "number" ? info.sentenceCount : 0
            feed.sentences = feed.validSentences(info.sentences)
            feed.loaded = true
        }
        function onSentencesChanged(payload) {
            var page = feed.parse(payload)
            if (!page || page.offset !== feed.sentences.length)
                return
            var more = feed.validSentences(page.sentences)
            feed.sentences = feed.sentences.concat(more)
            // A short page means the rest is gone (the count is an upper bound).
            if (more.length === 0)
                feed.sentenceCount = feed.sentences.length
            feed.loadingMore = false
        }
    }
}
