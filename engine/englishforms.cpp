/*
 * Works out, by spelling alone, which base words an inflected English word may come from. A lookup
 * in a fixed table of irregular forms comes first; then at most one suffix rule runs, chosen by
 * the word's ending. Plural endings go through singularForms, the other suffixes through
 * addStemReadings, and all readings gather in one list whose order is the order of preference.
 * Tests are case-sensitive and written for lower case, so "Dogs" gives "Dog" but "DOGS" gives
 * nothing. The only shared state is the table, which is never changed once built.
 */
#include "englishforms.h"

#include <QHash>

namespace {

// Forms no rule reaches: the common irregular verbs and plurals, and the
// short verbs whose stems the rules leave too short to trust.
const QHash<QString, QString> &irregularForms()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ makes this first initialisation thread-safe.
    static const QHash<QString, QString> forms = [] {
        QHash<QString, QString> table;
        const char *const pairs[][2] = {
            {"was", "be"}, {"were", "be"}, {"been", "be"}, {"being", "be"},
            {"did", "do"}, {"done", "do"}, {"does", "do"}, {"doing", "do"},
            {"went", "go"}, {"gone", "go"}, {"goes", "go"}, {"going", "go"},
            {"had", "have"}, {"has", "have"}, {"having", "have"},
            {"dying", "die"}, {"lying", "lie"}, {"tying", "tie"},
            {"ate", "eat"}, {"eaten", "eat"}, {"became", "become"}, {"began", "begin"},
            {"begun", "begin"}, {"bit", "bite"}, {"bitten", "bite"}, {"blew", "blow"},
            {"blown", "blow"}, {"broke", "break"}, {"broken", "break"}, {"brought", "bring"},
            {"built", "build"}, {"bought", "buy"}, {"caught", "catch"}, {"chose", "choose"},
            {"chosen", "choose"}, {"came", "come"}, {"dealt", "deal"}, {"drew", "draw"},
            {"drawn", "draw"}, {"drank", "drink"}, {"drunk", "drink"}, {"drove", "drive"},
            {"driven", "drive"}, {"fell", "fall"}, {"fallen", "fall"}, {"fed", "feed"},
            {"felt", "feel"}, {"fought", "fight"}, {"found", "find"}, {"fled", "flee"},
            {"flew", "fly"}, {"flown", "fly"}, {"forgot", "forget"}, {"forgotten", "forget"},
            {"forgave", "forgive"}, {"froze", "freeze"}, {"frozen", "freeze"}, {"got", "get"},
            {"gotten", "get"}, {"gave", "give"}, {"given", "give"}, {"grew", "grow"},
            {"grown", "grow"}, {"hung", "hang"}, {"heard", "hear"}, {"hid", "hide"},
            {"hidden", "hide"}, {"held", "hold"}, {"kept", "keep"}, {"knew", "know"},
            {"known", "know"}, {"laid", "lay"}, {"led", "lead"}, {"left", "leave"},
            {"lent", "lend"}, {"lay", "lie"}, {"lain", "lie"}, {"lost", "lose"},
            {"made", "make"}, {"meant", "mean"}, {"met", "meet"}, {"paid", "pay"},
            {"ran", "run"}, {"rode", "ride"}, {"ridden", "ride"}, {"rang", "ring"},
            {"rung", "ring"}, {"rose", "rise"}, {"risen", "rise"}, {"said", "say"},
            {"saw", "see"}, {"seen", "see"}, {"sought", "seek"}, {"sold", "sell"},
            {"sent", "send"}, {"shook", "shake"}, {"shaken", "shake"}, {"shone", "shine"},
            {"shot", "shoot"}, {"sang", "sing"}, {"sung", "sing"}, {"sank", "sink"},
            {"sat", "sit"}, {"slept", "sleep"}, {"spoke", "speak"}, {"spoken", "speak"},
            {"spent", "spend"}, {"stood", "stand"}, {"stole", "steal"}, {"stolen", "steal"},
            {"stuck", "stick"}, {"struck", "strike"}, {"swam", "swim"}, {"swum", "swim"},
            {"took", "take"}, {"taken", "take"}, {"taught", "teach"}, {"tore", "tear"},
            {"torn", "tear"}, {"told", "tell"}, {"thought", "think"}, {"threw", "throw"},
            {"thrown", "throw"}, {"understood", "understand"}, {"woke", "wake"},
            {"woken", "wake"}, {"wore", "wear"}, {"worn", "wear"}, {"won", "win"},
            {"wrote", "write"}, {"written", "write"},
            {"children", "child"}, {"men", "man"}, {"women", "woman"}, {"feet", "foot"},
            {"teeth", "tooth"}, {"mice", "mouse"}, {"geese", "goose"}, {"wives", "wife"},
            {"knives", "knife"}, {"lives", "life"}, {"leaves", "leaf"}, {"wolves", "wolf"},
            {"halves", "half"}, {"shelves", "shelf"}, {"thieves", "thief"},
            {"better", "good"}, {"best", "good"}, {"worse", "bad"}, {"worst", "bad"},
        };
        // insert replaces the value of an existing key, so a form can have one base only: if it
        // were listed twice, the later pair would win.
        for (const auto &pair : pairs)
            table.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return table;
    }();
    return forms;
}

// Stems shorter than this are mostly misreadings ("us" from "used").
constexpr int kShortestStem = 3;

// Lower case only, and "y" counts as a consonant.
bool isVowel(QChar c)
{
    return QStringLiteral("aeiou").contains(c);
}

// "stopp" -> "stop", "runn" -> "run": the consonant doubled before a suffix.
QString undoubled(const QString &stem)
{
    const int n = int(stem.size());
    // The length test must come first, as it keeps both at() calls in range. It also leaves at
    // least three letters after the cut: "add" from "added" stays whole. Doubled vowels are part
    // of the word, as in "free" from "freeing". The empty result means "nothing to undo", and the
    // caller's length check drops it.
    if (n < kShortestStem + 1 || stem.at(n - 1) != stem.at(n - 2) || isVowel(stem.at(n - 1)))
        return QString();
    return stem.chopped(1);
}

// The readings of a word with one suffix cut off: the stem with a silent
// "e" put back ("mak" -> "make"), with "i" for "y" ("studi" -> "study"),
// as it is, and with a doubled consonant undone.
void addStemReadings(const QString &stem, QStringList *forms)
{
    // Two letters are still enough here, because a restored "e" can make them a full word: "us"
    // from "using" gives "use", while "us" itself is refused below. A single letter, as in "k"
    // from "king", gives nothing.
    if (stem.size() < kShortestStem - 1)
        return;
    // The list may already hold the table's answer, so a repeat is skipped: "having" starts with
    // "have", and its stem "hav" adds just "hav".
    auto add = [forms](const QString &form) {
        if (form.size() >= kShortestStem && !forms->contains(form))
            forms->append(form);
    };
    // The order of these steps is the order of preference. "stopp" gives "stoppe", "stopp",
    // "stop"; "tri" from "tried" gives "trie", "try", "tri".
    if (!stem.endsWith(QLatin1Char('e')))
        add(stem + QLatin1Char('e'));
    if (stem.endsWith(QLatin1Char('i')))
        add(stem.chopped(1) + QLatin1Char('y'));
    add(stem);
    add(undoubled(stem));
}

} // namespace

QStringList singularForms(const QString &word)
{
    QStringList forms;
    // "glass", "campus": no plural "s" ("taxis" has one).
    if (word.size() <= kShortestStem || !word.endsWith(QLatin1Char('s'))
        || word.endsWith(QLatin1String("ss")) || word.endsWith(QLatin1String("us")))
        return forms;
    // No duplicate check is needed, since the two candidates a word can yield differ in length by
    // one letter.
    auto add = [&forms](const QString &form) {
        if (form.size() >= kShortestStem)
            forms.append(form);
    };
    // "ies" has to be tested before "es", which it also ends with; otherwise "cities" would yield
    // "citi" instead of "city". For "ties" the "y" reading is "ty", too short to be added, so only
    // "tie" remains.
    if (word.endsWith(QLatin1String("ies")))
        add(word.chopped(3) + QLatin1Char('y')); // cities
    else if (word.endsWith(QLatin1String("es")))
        add(word.chopped(2)); // boxes, watches, potatoes
    add(word.chopped(1)); // dogs, changes, ties
    return forms;
}

QStringList dictionaryForms(const QString &word)
{
    QStringList forms;
    // A hit here does not end the search, because the same spelling may also be regular: "lives"
    // gives "life" from the table, then "liv" and "live" from the rules.
    if (const auto it = irregularForms().constFind(word); it != irregularForms().constEnd())
        forms.append(*it);
    // Words of up to three letters get the table's answer or none, so "was" gives "be" and "red"
    // is not cut to "r".
    if (word.size() <= kShortestStem)
        return forms;
    if (word.endsWith(QLatin1Char('s')))
        forms += singularForms(word);
    else if (word.endsWith(QLatin1String("ing")))
        addStemReadings(word.chopped(3), &forms);
    else if (word.endsWith(QLatin1String("ied")))
        addStemReadings(word.chopped(2), &forms); // "studi" -> "study"; "die" from "died"
    else if (word.endsWith(QLatin1String("ed")))
        addStemReadings(word.chopped(2), &forms);
    else if (word.endsWith(QLatin1String("est")))
        addStemReadings(word.chopped(3), &forms);
    else if (word.endsWith(QLatin1String("er")))
        addStemReadings(word.chopped(2), &forms);
    forms.removeAll(word);
    // singularForms fills a list of its own without seeing the table's answer, so repeats are
    // sifted out here. The first occurrence is the one kept, which preserves the order of
    // preference.
    forms.removeDuplicates();
    return forms;
}
