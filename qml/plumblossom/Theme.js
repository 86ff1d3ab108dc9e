.pragma library

// Colours, fonts and the text helpers shared by every page.

var plum = "#7a2e5e"
var plumLight = "#9d4a7f"
var plumDark = "#5b1f45"
var blossom = "#f9e4ee"
var blossomStrong = "#f3c9dc"
var paper = "#fffafc"
var card = "#ffffff"
var ink = "#2b1f28"
var muted = "#7c6875"
var faint = "#b8a5b1"
var divider = "#efdde7"
var link = "#b0306f"
var gold = "#e0a100"

var defaultToneColors = ["#ff0000", "#ff8a21", "#218c17", "#1764cb", "#323332"]

// Swatches offered for the tone colours.
var swatches = ["#ff0000", "#d81b60", "#ff8a21", "#e0a100", "#218c17", "#00897b",
                "#1764cb", "#5e35b1", "#323332", "#8d6e63"]

function cjkFamily(traditional) {
    return traditional ? "Noto Sans CJK TC" : "Noto Sans CJK SC"
}

function escapeHtml(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
}

// Definitions are stored separated by "/".
function englishText(english) {
    return String(english).split("/").filter(function (part) { return part.length > 0 }).join("; ")
}

function definitionList(english) {
    return String(english).split("/").filter(function (part) { return part.length > 0 })
}

function headword(entry, traditional) {
    if (!entry)
        return ""
    var word = traditional ? entry.traditional : entry.simplified
    return word && word.length > 0 ? word : (entry.traditional || entry.simplified || "")
}

function otherHeadword(entry, traditional) {
    if (!entry)
        return ""
    var other = traditional ? entry.simplified : entry.traditional
    return other && other !== headword(entry, traditional) ? other : ""
}

// Pinyin as styled text, each syllable in the colour of its tone (toneNums
// holds one number per syllable, separated by ","). colors is null when
// tone colours are off.
function pinyinHtml(pinyin, toneNums, colors) {
    var syllables = String(pinyin).split(" ")
    if (!colors)
        return escapeHtml(syllables.join(" "))
    var tones = String(toneNums).split(",")
    var out = []
    for (var i = 0; i < syllables.length; ++i) {
        var tone = parseInt(tones[i], 10)
        var color = tone >= 1 && tone <= 5 ? colors[tone - 1] : ""
        var text = escapeHtml(syllables[i])
        out.push(color ? "<font color=\"" + escapeHtml(color) + "\">" + text + "</font>" : text)
    }
    return out.join(" ")
}

var cjkRun = /[\u4e00-\u9fa5]+(?:\|[\u4e00-\u9fa5]+)?/g

// Inline Chinese references in the text ("離開|离开" or "走"), in order.
function findReferences(text) {
    var refs = []
    var m
    cjkRun.lastIndex = 0
    while ((m = cjkRun.exec(String(text))) !== null)
        refs.push(m[0])
    return refs
}

// Of a "traditional|simplified" reference, the form the reader prefers.
function preferredForm(reference, traditional) {
    var parts = String(reference).split("|")
    if (parts.length < 2)
        return parts[0]
    return traditional ? parts[0] : parts[1]
}

// Styled text of a definition with each reference as a link ("search:<word>")
// and the pinyin that follows a reference ("[lí kāi]") toned down.
function linkedHtml(text, references, traditional, linkColor, pinyinColor) {
    text = String(text)
    var out = ""
    var pos = 0
    for (var i = 0; i < references.length; ++i) {
        var ref = references[i]
        var at = text.indexOf(ref, pos)
        if (at < 0)
            continue
        out += plainHtml(text.substring(pos, at), pinyinColor)
        var word = preferredForm(ref, traditional)
        out += "<a href=\"search:" + encodeURIComponent(word) + "\"><font color=\"" + linkColor
                + "\">" + escapeHtml(word) + "</font></a>"
        pos = at + ref.length
    }
    return out + plainHtml(text.substring(pos), pinyinColor)
}

function plainHtml(text, pinyinColor) {
    return escapeHtml(text).replace(/\[([^\]]*)\]/g, "<font color=\"" + pinyinColor + "\">[$1]</font>")
}

// Whether a query can only be Chinese: it holds characters, tone-marked
// vowels or pinyin syllables with tone numbers, or asks for a measure word.
function looksChinese(text) {
    return /[\u3400-\u9fff\uf900-\ufaff]/.test(text)
            || /[āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ]/i.test(text)
            || /^[a-zü]+[1-5](\s*[a-zü]+[1-5]?)*$/i.test(text.trim())
            || /^CL:/.test(text)
}
