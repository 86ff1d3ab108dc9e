#ifndef SPELLING_H
#define SPELLING_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

struct sqlite3;
struct sqlite3_stmt;

// How far `typed` is from the word `meant`, in edits, with the slips
// learners make all the time counting half an edit: a vowel for another
// ("seperate"), two vowels swapped ("wierd"), a doubled letter added or
// lost ("tommorow"), a vowel left out ("vegtable"), "f" for "ph"
// ("elefant") or the other way, "w" for "v" ("wery"), "-ow" for "-or"
// ("mirrow"), a silent letter left out ("nife", "iland"). A lone vowel of
// the first syllable written as another is heard, so a whole edit ("thum"
// is thumb before "them"). More than `limit`: `limit + 1`.
double spellingDistance(QStringView typed, QStringView meant, double limit);

// Whether two words sound alike as a learner hears them: the same once
// doubled letters are single and every vowel after the first syllable's is
// the same murmur ("calender" and "calendar", "diner" and "dinner"; not
// "mare" and "more").
bool soundsAlike(QStringView a, QStringView b);

// Whether two words differ only in one vowel of a murmured, later syllable
// ("sailer" and "sailor", "directer" and "director"; not "cuter" and
// "cutter", nor "seller" and "cellar").
bool differsInMurmuredVowel(QStringView a, QStringView b);

// Corrects misspelt English words against the dictionary's own English
// vocabulary (the `english_vocabulary` table the builder writes: each word
// of the English with how common the commonest entry it means is). Loads
// the vocabulary on first use; works on the caller's connection and thread.
class SpellingCorrector
{
public:
    explicit SpellingCorrector(sqlite3 *db);
    ~SpellingCorrector();
    SpellingCorrector(const SpellingCorrector &) = delete;
    SpellingCorrector &operator=(const SpellingCorrector &) = delete;

    // False for a database without the vocabulary (an older builder).
    bool available() const { return m_statement != nullptr; }

    // Whether the word occurs in the dictionary's English at all.
    bool knows(const QString &word);
    // How common the commonest entry the word means is (1 = commonest),
    // or 0 when no entry's sense uses it.
    int rank(const QString &word);
    // Whether it is an English word the dictionary has no entry for
    // ("fridge"): not a misspelling either.
    bool isOtherEnglishWord(const QString &word);
    // Whether a longer word that is some entry's sense begins with `word`
    // ("retur": return): the word may be still being typed.
    bool beginsLongerWord(const QString &word);

    struct Candidate
    {
        QString word; // empty: none
        double cost = 0; // log of its rank plus a cost per edit
        double edits = 0; // as spellingDistance counts them
    };

    // The likeliest word meant, within `edits` edits (as `spellingDistance` counts them; one at most for
    // words of four letters or fewer), weighing each edit against how
    // common the candidate is; only words that are some entry's sense. The
    // word itself is never its own correction.
    // `runnerUp`, when given, is set to the next likeliest word if it is
    // hardly less likely (within half an edit's cost: "neice": nice, then
    // niece), else cleared.
    Candidate correct(const QString &word, int edits = 2, Candidate *runnerUp = nullptr);

private:
    struct Entry
    {
        QString word;
        int rank; // 1 = commonest; 0 = no entry means it; -1 = not in the English
        double logRank;
        quint32 letters; // letterSet()
    };
    void load();

    sqlite3_stmt *m_statement = nullptr;
    bool m_loaded = false;
    QHash<QString, int> m_ranks;
    QList<QList<Entry>> m_byLength; // candidates by length, senses only
    QStringList m_sorted; // the same words in order, for beginnings
};

#endif // SPELLING_H
