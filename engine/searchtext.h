#ifndef SEARCHTEXT_H
#define SEARCHTEXT_H

#include <QList>
#include <QString>
#include <QStringList>

// Text rules shared by the database builder (which writes the search keys)
// and the engine (which looks them up): both sides must normalise alike.

// Where a key came from, best first. The builder stores the tier with each
// key; the ranked search orders by it before frequency.
enum class KeyTier {
    WholeSense = 0, // a whole definition equals the text ("to study" -> "study")
    SenseItem = 1,  // one "; "-separated part of a definition equals it (stored as
                    // WholeSense, a little less frequent: "big; large; great" means "big")
    HeadWord = 2,   // first or head word of a several-word sense
    AnyWord = 3,    // a whole word anywhere in the English
};

// A key's weight is its tier times this plus its entry's frequency rank
// (adjusted), so one ordering serves tier and frequency.
constexpr qint64 kKeyTierSpan = 10000000;

// Kinds of key in the `search_terms` table.
enum class KeyKind {
    English = 0,
    TonelessPinyin = 1, // "zhongguo"
    MarkedPinyin = 2,   // "zhōngguó"
    Headword = 3,       // simplified and traditional forms
    HeadwordCharacter = 4, // each character of a headword, for "contains"
};

// Lowercase, remarks in brackets dropped, a leading "to " and labels such
// as "lit." dropped, outer punctuation trimmed, spaces collapsed.
QString normalizeEnglish(const QString &text);

// The key a verb's sense is also stored under, for queries that say they
// want a verb ("to cook": 做饭 before 厨师 "cook"): "to " and the sense.
QString verbSenseKey(const QString &normalizedSense);

// A normalised phrase without its articles ("take a photograph" -> "take
// photograph"), so that a query and a sense that differ only in them meet
// ("to catch a cold", "to catch cold"). A text that is all articles, or has
// none, comes back as it was.
QString withoutArticles(const QString &normalizedPhrase);

// Words that are never a sense's head word ("a", "to", "sb", "one's").
bool isFunctionWord(const QString &word);

// Whether a query asks for a verb: it starts with "to " and more.
bool asksForVerb(const QString &text);

// Whether a query asks for a noun: "a" or "an" and one word ("a cold").
bool asksForNoun(const QString &text);

// Lowercase words of the text (letters, digits, inner apostrophes and hyphens).
QStringList englishWords(const QString &text);

// An English sentence as a query matches it: its normalised words, one
// space between ("How are you?" -> "how are you").
QString englishSentenceKey(const QString &text);

struct EnglishKey
{
    QString term;
    KeyTier tier;
    int position; // which definition it came from, 0 = first
    int item = 0; // which "; "-separated part of it
    int items = 1; // how many parts that definition has
    bool boundForm = false; // "(bound form)", "(literary)", "(slang)", "(used mostly in ...)": rare on its own
    bool verb = false; // the sense was "to ...": "train" from "to train"
    bool loose = false; // a verb's particle dropped: "wait" from "to wait for"
    // A head word's phrase is two words naming a thing ("cow's milk",
    // "Chinese language"), not a verb's or a literal gloss.
    bool twoWordName = false;
    // The dropped particle was an adverb ("to break out", "to give up"): the
    // phrase has a meaning of its own, further from the verb's.
    bool phrasal = false;
};

// The keys of one entry's English ("/"-separated definitions), several
// tiers per term possible; the caller keeps the best.
QList<EnglishKey> englishKeys(const QString &english);

// Pinyin without tone marks, lowercase, "ü" as "u", no spaces.
QString tonelessPinyin(const QString &text);

// How a run of letters reads as toneless pinyin syllables.
struct PinyinReading
{
    bool valid = false;        // every letter belongs to a syllable
    bool lastIsPartial = false; // the last piece is only the start of a syllable
    QStringList syllables;
};

// Every toneless syllable of Mandarin ("ü" as "u"), longest first.
const QStringList &allPinyinSyllables();

// Splits "zhongg" into "zhong", "g" (partial); letters only, lowercase,
// spaces and apostrophes separate syllables.
PinyinReading readPinyin(const QString &text);

#endif // SEARCHTEXT_H
