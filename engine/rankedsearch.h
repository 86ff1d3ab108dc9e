#ifndef RANKEDSEARCH_H
#define RANKEDSEARCH_H

#include <QHash>
#include <QList>
#include <QObjectList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "queryplan.h"
#include "englishspeller.h"
#include "spelling.h"

struct sqlite3;
struct sqlite3_stmt;
class PinyinSearch;

// What a result row matched, shown beside it.
enum class MatchKind { English, Pinyin, Characters, MeasureWord, SentenceWord };
// "english", "pinyin", "characters", "measure word", "sentence"
QString matchKindName(MatchKind kind);

struct SearchHit
{
    int wordsKey = -1;
    MatchKind kind = MatchKind::Characters;
    qint64 weight = 0; // lower is better
};

// The ranked search over the `search_terms` table of words.db: entries
// ordered by how well they match (exact sense or headword, then start,
// then anywhere), then by frequency. Works on the caller's connection and
// thread; not thread-safe, like the connection.
class RankedSearch
{
public:
    // Rows handed to a list: more is never read, and fewer keeps the
    // hand-over short.
    static constexpr int kListLimit = 200;

    // Prepares its statements; available() is false when the database has
    // no search table (made by an older builder).
    explicit RankedSearch(sqlite3 *db);
    ~RankedSearch();
    RankedSearch(const RankedSearch &) = delete;
    RankedSearch &operator=(const RankedSearch &) = delete;

    bool available() const { return m_available; }
    // Why not, in SQLite's words.
    QString unavailableReason() const { return m_unavailableReason; }

    // Whether an English word that finds nothing, or only words mentioned
    // in passing, is searched as the word it most likely misspells.
    enum class Spelling { Correct, AsTyped };

    // Best first. Chinese text no entry matches as a whole comes back as
    // its words in order (MatchKind::SentenceWord), and so does pinyin no
    // entry reads as a whole ("wo3 ai4 ni3"), and an English sentence no
    // sense matches whose words are an example sentence's English ("how
    // are you?" -> 你好 吗). A misspelt English query
    // comes back as its correction's results; lastCorrection() says so.
    QList<SearchHit> search(const QString &text, SearchMode mode, int limit = kListLimit,
                            Spelling spelling = Spelling::Correct);

    // The text the last search() looked up instead of the one it was
    // given ("tommorow" -> "tomorrow"), or empty when it looked up that one.
    QString lastCorrection() const { return m_lastCorrection; }

    // The entry a learner most likely means by the text, if any. This is
    // what other features use to go from text to one entry.
    std::optional<SearchHit> bestMatch(const QString &text, SearchMode mode = SearchMode::Auto);

    // Turns hits into result objects (RankedResult) in the same order.
    QObjectList materialize(const QList<SearchHit> &hits);

    // How common a headword is, as its best frequency rank (1 = commonest),
    // or 0 when no entry is written so. The sentence splitter's costs.
    int headwordRank(const QString &word);

private:
    struct Collector;
    void collect(sqlite3_stmt *stmt, const QString &term, qint64 offset, MatchKind matchKind,
                 Collector *out);
    void lookUpExact(int kind, const QString &term, qint64 offset, MatchKind matchKind,
                     int limit, Collector *out);
    void lookUpPrefix(int kind, const QString &prefix, qint64 offset, MatchKind matchKind,
                      int limit, Collector *out);
    void lookUpFullText(sqlite3_stmt *stmt, const QString &expression, qint64 offset,
                        MatchKind matchKind, int limit, Collector *out);
    void searchCharacters(const QString &characters, int limit, Collector *out);
    // Entries written as the text's simplified spelling, when it mixes
    // both scripts ("学習": 学习); whether any is.
    bool searchMixedScripts(const QString &characters, int limit, Collector *out);
    QStringList simplifiedFormsOf(const QString &character);
    void searchMeasureWord(const QString &measureWord, Collector *out);
    // "measure word for book", "classifier for horses": the measure words the
    // nouns meaning that thing name first (本, 匹); whether the text asked so.
    bool searchMeasureWordFor(const QueryPlan &plan, Collector *out);
    // The noun's measure words in its order, in traditional form (CC-CEDICT's)
    // or simplified (the HSK list's, for a noun CC-CEDICT gives none).
    QStringList measureWordsOf(int wordsKey, bool *traditional);
    // The measure words that read as the pinyin ("tiao": 条) and that nouns
    // take, the best taken ones; a tone that names none was a slip and gives
    // way to the other tones ("pi1": 匹 pǐ, since no noun takes 批 pī).
    QStringList measureWordsRead(const QString &reading);
    // Of measure words read so (simplified, traditional), those nouns take
    // about as often as the best taken one, best first.
    QStringList measureWordsNounsTake(const QList<std::pair<QString, QString>> &read);
    // Single characters read so that are measure words (simplified,
    // traditional), in the order the reading's entries come.
    QList<std::pair<QString, QString>> measureWordsReadAs(const QString &reading);
    // How many nouns (up to a limit) list the measure word (traditional) as theirs.
    int nounsTaking(const QString &traditional);
    bool prepareClassifiers();
    const QList<int> &nounsTaughtWith(const QString &measureWord);
    // Simplified noun -> how often the example sentences put it after a
    // number and one of the measure words (simplified); empty without the
    // table. `nounRows` gets the rowid of each noun's entry with its uses.
    QHash<QString, int> usesOf(const QStringList &measureWords, QList<std::pair<int, int>> *nounRows = nullptr);
    // The uses of 个, read on first use.
    const QHash<QString, int> &usesOfGeneral();
    // Whether the entry, a reading of the character, is a measure word.
    bool isMeasureWordReading(int wordsKey, const QString &character);
    // Whether some entry lists the character (traditional) as its measure word.
    bool someNounTakes(const QString &traditional);
    void searchEnglish(const QueryPlan &plan, int limit, Collector *out);
    void weighNounsFirst(Collector *out);
    // Whether the HSK list gives the entry's word parts of speech, none a noun.
    bool isNeverANoun(int wordsKey);
    void searchEnglishWords(const QueryPlan &plan, int limit, Collector *out);
    // The activity "go" names in "(to) go shopping", or empty.
    static QString activityGoneTo(const QStringList &words);
    // The word as American writes it ("colours" -> "colors") when the
    // dictionary knows that spelling better, else the word itself.
    QString americanSpelling(const QString &word);
    // The best rank of the word or of a dictionary form of it; 0: none.
    int vocabularyRank(const QString &word);
    void searchDictionaryForm(const QString &word, int limit, Collector *out);
    // Whether some entry has a sense that is the word as typed.
    bool hasSense(const QString &word, int limit);
    // The senses less the entries that have the word as a verb ("to begin").
    void withoutVerbSenses(const QString &word, int limit, QList<SearchHit> *senses);
    // WordNet's dictionary forms of an irregular form, from words.db.
    QStringList irregularForms(const QString &word);
    // English hits that are a name written as the pinyin typed, moved among
    // the readings still being typed.
    void weighNamesAsReadings(const QueryPlan &plan, Collector *out);
    bool isNameReadAs(int wordsKey, const QueryPlan &plan);
    // Whether the entry's English has the one English word typed.
    bool meansTheWord(int wordsKey, const QueryPlan &plan);
    // Whether some entry reads as the whole text or starts so.
    // The commonest fuzzy reading comes right after the exact ones unless
    // `forgiveEarly` is false; then every fuzzy reading stays in its own
    // tier, after all words read or started as typed.
    bool searchPinyin(const QueryPlan &plan, int limit, Collector *out, bool forgiveEarly = true);
    bool wantsPinyinPhrase(const QueryPlan &plan, const Collector &found) const;
    // Moves the commonest of the fuzzy hits to just after the last exact
    // reading's weight (none: -1), never earlier.
    static void placeCommonestAfter(qint64 lastExact, QList<SearchHit> *fuzzy);
    // With no exact reading but words still being typed, moves the commonest
    // fuzzy hit from beside those words to before them.
    static void placeCommonestBeforeCompletions(QList<SearchHit> *fuzzy);
    QList<SearchHit> splitSentence(const QString &characters);
    // The Chinese of the shortest example sentence whose English is the
    // query's words ("how are you" -> 你好吗？), or empty.
    QString sentenceWithEnglish(const QStringList &englishWords);
    QList<SearchHit> searchAsTyped(const QString &text, SearchMode mode, int limit);
    struct Correction
    {
        QString text; // the query with its misspelt words corrected; empty: none is
        QString runnerUp; // a one-word query's next likeliest word, as likely nearly
        bool typedCounts = true; // false: the query's own matches are no match at all
                                 // (a misspelt word read as a form of another)
    };
    Correction correctedSpelling(const QString &text, SearchMode mode, const QList<SearchHit> &hits);
    // A word the dictionary's English never uses, read only as a form of
    // another ("sailer": sail + -er), that is the spelling of a word with
    // senses but for a murmured vowel (sailor): that word, the reading as a
    // form not counting. Empty text: none.
    Correction agentNounMeant(const QString &word);
    // Whether a word whose best completion is no learner's word
    // (`learnersCompletion` false) is rather a slip made all the time of a
    // word whose best entry is one ("candel": candle, not candela).
    bool isLearnersSlip(const QString &word, const SpellingCorrector::Candidate &candidate, bool learnersCompletion);
    // The corrected list with the runner-up's best entry at `position`
    // (second by default), if new.
    QList<SearchHit> withRunnerUp(QList<SearchHit> hits, const QString &runnerUp, int limit, int position = 1);
    // A word Auto reads as pinyin that is also a slip made all the time of
    // an English word: a whole reading stays first ("neice": nèi cè, niece),
    // the English word's best entry follows it (and a second word's, as near);
    // a reading only begun ("nife": ni feng still being typed, knife) follows
    // the English word's best entry instead.
    QList<SearchHit> withEnglishSlip(QList<SearchHit> hits, const QString &text, SearchMode mode, int limit);
    // Text Auto reads first as pinyin that English alone would take for a
    // commoner word ("women": 我们, woman): that word's best entry (女人)
    // comes right after the reading, before the rarer entries of the text
    // as typed (女人家 "women (in general)").
    QList<SearchHit> withEnglishNeighbour(QList<SearchHit> hits, const QString &text, SearchMode mode, int limit);
    // English words no sense has together ("beautiful wednesday"): each
    // word's best entry in order (MatchKind::SentenceWord), or none.
    QList<SearchHit> englishWordByWord(const QString &text, int limit);
    // Whether a space-parted Latin word among Chinese is English: a word some
    // sense has that is no syllable, and no entry read as one word commoner
    // than the English ("tea", "love", "like"; not "he", "women").
    bool isEnglishAmongChinese(const QString &word);
    // Characters (and pinyin) with English words: beside one word, that word
    // checked (its entry meaning the English first: "茶 tea"); in a sentence,
    // each English word's best entry in its place (MatchKind::SentenceWord:
    // "我 love 你": 我 爱 你). Empty when no English word is among characters.
    QList<SearchHit> searchEnglishAmongChinese(const QString &text, int limit);
    // Characters and, a space apart, the pinyin they read as ("ni hao 你好",
    // "行 hang"): the characters' entries with the one read so first. Empty
    // when the text is no such pair.
    QList<SearchHit> searchCharactersWithTheirPinyin(const QString &text, int limit);
    // Whether a word is pinyin and no English a sense has ("wo", "ni"; not "he").
    bool isPinyinNotEnglish(const QString &word);
    // Pinyin words with English ones for the words not known ("wo love ni"):
    // the pinyin read as Chinese, each English word's best entry in its
    // place (MatchKind::SentenceWord). Empty unless every word is plainly one
    // or the other and both are there.
    QList<SearchHit> searchEnglishAmongPinyin(const QString &text, int limit);
    // Whether the words are all English (to the speller) and some sense has them together.
    bool isEnglishPhrase(const QStringList &words);
    // The hits with the first that the English word finds moved first.
    QList<SearchHit> withEntryMeaning(QList<SearchHit> hits, const QString &english);
    // Whether the English word is a name's pinyin ("jintian"), not a meaning.
    bool isRomanisedName(const QString &word);
    // Whether a reading piece by piece needs a word read without a vowel
    // (儿 r, the letters "NG"): no phrase a learner types, so a weak reading.
    bool needsVowellessWord(const QList<SearchHit> &hits);
    // A rare real word a slip away from a far commoner one a learner means
    // ("diner": dinner), or none; two such words, the commoner first.
    Correction commonerNeighbour(const QueryPlan &plan, const QList<SearchHit> &hits);
    // Whether one of the first `count` hits is on the learners' word lists.
    bool hasLearnersWord(const QList<SearchHit> &hits, int count);
    bool foundOnlyAsMisspeltForm(const QueryPlan &plan);
    // "teached", "buyed", "tryed", "babys": a word's regular ending put on
    // a word that takes another, as learners do; the word is what they mean.
    bool isOverRegularForm(const QString &word);
    bool hasIrregularForm(const QString &lemma);
    QString headwordOf(int wordsKey, bool traditional);
    QString englishOf(int wordsKey);
    bool prepare(const char *sql, sqlite3_stmt **stmt);

    sqlite3 *m_db;
    bool m_available = false;
    QString m_unavailableReason;
    sqlite3_stmt *m_exact = nullptr;
    sqlite3_stmt *m_prefix = nullptr;
    sqlite3_stmt *m_englishText = nullptr;
    sqlite3_stmt *m_classifiers = nullptr;
    sqlite3_stmt *m_taughtClassifiers = nullptr; // null: the database has no HSK measure words
    // Simplified measure word -> the rows whose HSK entry names it; read on first use.
    QHash<QString, QList<int>> m_taughtNouns;
    bool m_taughtNounsRead = false;
    sqlite3_stmt *m_measureWordUses = nullptr; // null: the database has no measure_word_uses
    sqlite3_stmt *m_usedNoun = nullptr; // one noun as m_classifiers reads them, by rowid
    QHash<QString, int> m_generalUses;
    bool m_generalUsesRead = false;
    sqlite3_stmt *m_row = nullptr;
    sqlite3_stmt *m_measureWordsOf = nullptr; // null: "measure word for" is off
    std::unique_ptr<PinyinSearch> m_pinyin;
    sqlite3_stmt *m_forms = nullptr; // null: the database has no english_forms
    sqlite3_stmt *m_lemmaForms = nullptr; // the same table by lemma
    sqlite3_stmt *m_learnersWord = nullptr; // null: no hsk_entries table
    sqlite3_stmt *m_partsOfSpeech = nullptr; // null: no hsk_word_info table
    sqlite3_stmt *m_sentenceEnglish = nullptr; // null: no sentence_english table
    SpellingCorrector m_spelling;
    EnglishSpeller m_speller;
    QString m_lastCorrection;
};

#endif // RANKEDSEARCH_H
