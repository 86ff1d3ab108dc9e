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

// Pinyin as textbooks write it, from the stored reading (one syllable per
// space): a word's syllables joined ("Zhōngguó"), an apostrophe before a
// joined syllable that starts with a, o or e ("Xī'ān"), a capital starting
// a new word of a name ("Běijīng Dàxué"), a run of five syllables or more
// split in twos, the last taking three ("Zhōngguó Rénmín Yínháng"), and
// spaces kept around what is not a syllable ("·", ",", letter names).
// Returns, for each syllable, the separator to write before it.
var syllablePattern = /^[a-zA-Z\u00fc\u00dc\u0101\u00e1\u01ce\u00e0\u0113\u00e9\u011b\u00e8\u012b\u00ed\u01d0\u00ec\u014d\u00f3\u01d2\u00f2\u016b\u00fa\u01d4\u00f9\u01d6\u01d8\u01da\u01dc\u0100\u00c1\u01cd\u00c0\u0112\u00c9\u011a\u00c8\u012a\u00cd\u01cf\u00cc\u014c\u00d3\u01d1\u00d2\u016a\u00da\u01d3\u00d9\u01d5\u01d7\u01d9\u01db:]+$/

function isSyllable(token) {
    if (!syllablePattern.test(token))
        return false
    if (token === "r")
        return true // erhua, joined to the syllable before it
    // A lone capital is a letter's name (K歌, T恤), not a syllable.
    if (/^[A-Z]$/.test(token))
        return false
    return /[aeiouü]/.test(token.normalize("NFD").toLowerCase())
}

function startsWithVowel(token) {
    return /^[aeo]/.test(token.normalize("NFD").toLowerCase())
}

function syllableJoints(syllables) {
    var joints = []
    // Runs of syllables that read as one word before they are split in twos.
    var runs = []
    var run = null
    for (var i = 0; i < syllables.length; ++i) {
        var token = syllables[i]
        var syllable = isSyllable(token)
        var continues = syllable && run !== null && run.end === i
                && (token === "r" || token.charAt(0) === token.charAt(0).toLowerCase())
        if (continues) {
            run.end = i + 1
        } else if (syllable) {
            run = { start: i, end: i + 1 }
            runs.push(run)
        } else {
            run = null
        }
        joints.push(i === 0 ? "" : " ")
    }
    runs.forEach(function (r) {
        var length = r.end - r.start
        for (var j = r.start + 1; j < r.end; ++j) {
            var offset = j - r.start
            if (syllables[j] === "r")
                joints[j] = ""
            else if (length >= 5 && offset % 2 === 0 && length - offset >= 2)
                joints[j] = " "
            else
                joints[j] = startsWithVowel(syllables[j]) ? "'" : ""
        }
    })
    return joints
}

function pinyinTokens(pinyin) {
    var text = String(pinyin).trim()
    return text.length > 0 ? text.split(/\s+/) : []
}

// The stored reading written as textbooks do (see syllableJoints).
function wordPinyin(pinyin) {
    var syllables = pinyinTokens(pinyin)
    var joints = syllableJoints(syllables)
    var out = ""
    for (var i = 0; i < syllables.length; ++i)
        out += joints[i] + syllables[i]
    return out
}

// Pinyin as styled text, joined by word as wordPinyin writes it (syllable
// by syllable when `spaced`), each syllable in the colour of its tone
// (toneNums holds one number per syllable, separated by ","). colors is
// null when tone colours are off.
function pinyinHtml(pinyin, toneNums, colors, spaced) {
    var syllables = pinyinTokens(pinyin)
    var joints = spaced ? syllables.map(function (s, i) { return i === 0 ? "" : " " })
                        : syllableJoints(syllables)
    var tones = String(toneNums).split(",")
    var out = ""
    for (var i = 0; i < syllables.length; ++i) {
        var tone = parseInt(tones[i], 10)
        var color = colors && tone >= 1 && tone <= 5 ? colors[tone - 1] : ""
        var text = escapeHtml(syllables[i])
        out += escapeHtml(joints[i]) + (color ? "<font color=\"" + escapeHtml(color) + "\">" + text + "</font>" : text)
    }
    return out
}

// Letters of one syllable (tone marks and ü included) in a reading.
var syllableRun = /[A-Za-z\u00c0-\u024f\u0300-\u036f:]+/g

// A sentence's pinyin as textbooks write it (`words`, "wǒ xiǎng xuéxí
// Zhōngwén.") as styled text, each syllable of its spaced reading
// (`spaced`, the same syllables in the same order) in the colour of its
// tone; plain when colors is null.
function sentencePinyinHtml(words, spaced, colors) {
    words = String(words)
    if (!colors)
        return escapeHtml(words)
    var syllables = String(spaced).match(syllableRun) || []
    var out = ""
    var pos = 0
    for (var i = 0; i < syllables.length; ++i) {
        if (!isSyllable(syllables[i]))
            continue
        var at = words.indexOf(syllables[i], pos)
        if (at < 0)
            continue
        var color = colors[toneOf(syllables[i]) - 1]
        out += escapeHtml(words.substring(pos, at)) + "<font color=\"" + escapeHtml(color) + "\">"
                + escapeHtml(syllables[i]) + "</font>"
        pos = at + syllables[i].length
    }
    return out + escapeHtml(words.substring(pos))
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

// The ", "-separated forms of "also written" without the headword shown: a
// "traditional|simplified" form whose preferred script is the headword
// becomes its other script; a form that is only the headword goes.
function formsApartFrom(forms, shownHeadword, traditional) {
    var kept = []
    String(forms).split(", ").forEach(function (form) {
        if (form.length === 0)
            return
        var parts = form.split("|")
        if (preferredForm(form, traditional) === shownHeadword) {
            var other = parts.length < 2 ? "" : (traditional ? parts[1] : parts[0])
            form = other !== shownHeadword ? other : ""
        }
        if (form.length > 0 && kept.indexOf(form) < 0)
            kept.push(form)
    })
    return kept.join(", ")
}

// Styled text of a definition with each reference as a link
// ("search:<word>", then "#<pinyin>" when the reference gives its reading)
// and the pinyin that follows a reference ("[lí kāi]") in tone marks, toned down.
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
        var reading = /^\s?\[([^\]]*)\]/.exec(text.substring(at + ref.length))
        var href = "search:" + encodeURIComponent(word)
                + (reading ? "#" + encodeURIComponent(numberedToMarks(reading[1])) : "")
        out += "<a href=\"" + href + "\"><font color=\"" + linkColor
                + "\">" + escapeHtml(word) + "</font></a>"
        pos = at + ref.length
    }
    return out + plainHtml(text.substring(pos), pinyinColor)
}

// A link made by linkedHtml: the word and the reading it names, if any.
function parseWordLink(link) {
    link = String(link)
    if (link.indexOf("search:") !== 0)
        return null
    var rest = link.substring(7)
    var hash = rest.indexOf("#")
    return {
        word: decodeURIComponent(hash < 0 ? rest : rest.substring(0, hash)),
        pinyin: hash < 0 ? "" : decodeURIComponent(rest.substring(hash + 1))
    }
}

var linkPattern = /<a href="([^"]*)">([\s\S]*?)<\/a>/g

// The links of a text made by linkedHtml, in order: {href, word}.
function linksOf(html) {
    var links = []
    String(html).replace(linkPattern, function (all, href, inner) {
        links.push({ href: href, word: plainTextOf(inner) })
        return all
    })
    return links
}

// What a text made by linkedHtml reads as, without its markup.
function plainTextOf(html) {
    return String(html).replace(/<[^>]*>/g, "").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
            .replace(/&amp;/g, "&")
}

// The same text with its n-th link (from 0) in bold and underlined: the
// one the keyboard is on.
function emphasiseLink(html, n) {
    var i = 0
    return String(html).replace(linkPattern, function (all) {
        return i++ === n ? "<b><u>" + all + "</u></b>" : all
    })
}

function plainHtml(text, pinyinColor) {
    return escapeHtml(bracketedPinyinToMarks(text))
            .replace(/\[([^\]]*)\]/g, "<font color=\"" + pinyinColor + "\">[$1]</font>")
}

// Definitions quote pinyin in brackets, sometimes with tone numbers
// ("Taiwan pr. [bu4fèn]", "[qi3 chuang2 hao4]"): show them in tone marks.
function bracketedPinyinToMarks(text) {
    return String(text).replace(/\[([^\]]*)\]/g, function (all, inside) {
        return "[" + numberedToMarks(inside) + "]"
    })
}

var toneMarks = {
    "a": ["ā", "á", "ǎ", "à"], "e": ["ē", "é", "ě", "è"], "i": ["ī", "í", "ǐ", "ì"],
    "o": ["ō", "ó", "ǒ", "ò"], "u": ["ū", "ú", "ǔ", "ù"], "ü": ["ǖ", "ǘ", "ǚ", "ǜ"]
}

// One syllable in tone marks: "a" or "e" takes the mark, "ou" marks the
// "o", otherwise the last vowel does.
function markSyllable(syllable, tone) {
    syllable = syllable.replace(/u:|v/g, "ü").replace(/U:|V/g, "Ü")
    if (tone < 1 || tone > 4)
        return syllable
    var lower = syllable.toLowerCase()
    var at = lower.search(/[ae]/)
    if (at < 0)
        at = lower.indexOf("ou")
    if (at < 0) {
        for (var i = lower.length - 1; i >= 0 && at < 0; --i) {
            if ("iouü".indexOf(lower.charAt(i)) >= 0)
                at = i
        }
    }
    if (at < 0)
        return syllable
    var vowel = syllable.charAt(at)
    var marked = toneMarks[vowel.toLowerCase()][tone - 1]
    if (vowel !== vowel.toLowerCase())
        marked = marked.toUpperCase()
    return syllable.substring(0, at) + marked + syllable.substring(at + 1)
}

// Rewrites every tone-numbered syllable ("hao3", "lu:4", "bu4fèn") in tone
// marks; text without tone numbers is left as it is.
function numberedToMarks(text) {
    return String(text).replace(/([A-Za-zÜü:]+?)([1-5])/g, function (all, syllable, tone) {
        return markSyllable(syllable, parseInt(tone, 10))
    })
}

// The English of a row in a list: definitions joined by ";", each
// "traditional|simplified" reference in the reader's script and bracketed
// pinyin in tone marks, as the word's page shows them.
function previewText(english, traditional) {
    return bracketedPinyinToMarks(englishText(english)).replace(cjkRun, function (ref) {
        return preferredForm(ref, traditional)
    })
}

// The tone of a tone-marked syllable: 1-4 by its mark, 5 without one.
function toneOf(syllable) {
    var marked = String(syllable).normalize("NFD")
    var marks = ["\u0304", "\u0301", "\u030c", "\u0300"]
    for (var tone = 0; tone < 4; ++tone) {
        if (marked.indexOf(marks[tone]) >= 0)
            return tone + 1
    }
    return 5
}

// Pinyin compared as readings: case, spaces and "·" do not matter.
function sameReading(a, b) {
    function norm(text) { return String(text).toLowerCase().replace(/[\s·]/g, "") }
    return norm(a) === norm(b)
}

// Whether a query can only be Chinese: it holds characters, tone-marked
// vowels or pinyin syllables with tone numbers, or asks for a measure word.
function looksChinese(text) {
    return /[\u3400-\u9fff\uf900-\ufaff]/.test(text)
            || /[āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ]/i.test(text)
            || /^[a-zü]+[1-5](\s*[a-zü]+[1-5]?)*$/i.test(text.trim())
            || /^CL:/.test(text)
}
