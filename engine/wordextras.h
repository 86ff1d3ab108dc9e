#ifndef WORDEXTRAS_H
#define WORDEXTRAS_H

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>

struct sqlite3;
struct sqlite3_stmt;

class WordExtras;

// The scene's side of the extras engine, on the GUI thread (QML binds only
// to objects on its own thread). Requests are queued to the engine's
// worker; payloads come back through this object's signals. The HSK levels
// of all entries, for the badges of result rows, are loaded on the worker
// after start-up and handed here in one piece: until then `hskReady` is
// false and every level is 0. Badges and HSK lists follow `chosenList`
// (3 = HSK 3.0, the default, or 2 = HSK 2.0); choosing another list
// announces hskReadyChanged, so bindings on the levels read them again.
class WordExtrasClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hskReady READ hskReady NOTIFY hskReadyChanged)
    Q_PROPERTY(bool hskAvailable READ hskAvailable CONSTANT)
    Q_PROPERTY(bool sentencesAvailable READ sentencesAvailable CONSTANT)
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)
    Q_PROPERTY(int chosenList READ chosenList WRITE setChosenList NOTIFY chosenListChanged)

public:
    bool hskReady() const { return m_hskReady; }
    int chosenList() const { return m_chosenList; }
    void setChosenList(int list);
    bool hskAvailable() const;
    bool sentencesAvailable() const;
    QString unavailableReason() const;

    // 1-6 (7 = HSK 3.0's 7-9 band) on the chosen list, or 0 when the entry
    // is not on it (or the lists are not loaded yet).
    Q_INVOKABLE int hskLevel(int wordsKey) const { return levelsOf(m_chosenList).value(wordsKey); }
    // The same on a given list (2 or 3).
    Q_INVOKABLE int hskLevelOn(int list, int wordsKey) const { return levelsOf(list).value(wordsKey); }
    // How many words the HSK page lists for a level of a list (the list's own
    // count, each word at its lowest level); 0 before the lists are loaded.
    Q_INVOKABLE int hskWordCount(int list, int level) const { return m_counts.value(list * 100 + level); }
    // The levels a list has: 6 for HSK 2.0, 7 for HSK 3.0 (the last is 7-9).
    Q_INVOKABLE int hskLevelCount(int list) const { return list == 3 ? 7 : 6; }
    Q_INVOKABLE void requestWordExtras(int wordsKey);
    Q_INVOKABLE void requestSentences(int wordsKey, int offset);
    // A level of the chosen list, or of a given one.
    Q_INVOKABLE void requestHskList(int level);
    Q_INVOKABLE void requestHskListOf(int list, int level);

signals:
    void hskReadyChanged();
    void chosenListChanged();
    void wordExtrasChanged(QVariant payload);
    void sentencesChanged(QVariant payload);
    void hskListChanged(QVariant payload);

private:
    friend class WordExtras;
    explicit WordExtrasClient(WordExtras *engine) : m_engine(engine) {}
    const QHash<int, int> &levelsOf(int list) const { return list == 2 ? m_levels2 : m_levels3; }

    WordExtras *const m_engine;
    QHash<int, int> m_levels2;
    QHash<int, int> m_levels3;
    QHash<int, int> m_counts; // list * 100 + level -> words
    int m_chosenList = 3;
    bool m_hskReady = false;
};

// What the word page shows beside the dictionary entry: its HSK level, its
// frequency band and example sentences that use it as a word; and the
// words of each HSK level. It reads the tables that the builder adds to
// words.db beside `words`, on its own connection and worker thread, and
// answers with JSON payloads through queued signals. A database without
// those tables turns the missing part off, with a reason; nothing else.
class WordExtras : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hskAvailable READ hskAvailable CONSTANT)
    Q_PROPERTY(bool sentencesAvailable READ sentencesAvailable CONSTANT)
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)

public:
    // Sentences per "More" page.
    static constexpr int sentencePage = 50;
    // Sentences in the first payload of a word.
    static constexpr int firstSentences = 5;

    explicit WordExtras(const QString &databasePath);
    ~WordExtras() override;

    bool hskAvailable() const { return m_hskLevelStmt != nullptr; }
    bool sentencesAvailable() const { return m_sentencesStmt != nullptr; }
    QString unavailableReason() const { return m_unavailableReason; }
    // What the scene binds to (published as "wordExtras").
    WordExtrasClient *client() { return &m_client; }

    // "top 1,000", "top 5,000", "common" or "rare" for a word_rank.
    static QString frequencyBand(int wordRank);

signals:
    // {"wordsKey", "hsk" (0 = none, on the chosen list), "hsk2", "hsk3",
    //  "hskList" (the chosen list), "hskParts", "hskMeasureWords" (the HSK
    //  list's parts of speech and measure words, ", "-separated, "" when
    //  none), "partsOfSpeech" (the list's, named: ["noun", ...]),
    //  "listMeasureWords" (the list's measure words as entries, as the
    //  classifiers payload has them, only when CC-CEDICT gives the entry
    //  none), "frequency", "sentenceCount", "sentences": [sentence, ...]
    //  (the first five)}. A sentence: {"chinese", "english", "pinyin"
    //  (syllables separated by spaces, as speech reads it), "pinyinWords"
    //  (the same syllables as textbooks write them: "wǒ xiǎng xuéxí
    //  Zhōngwén."), "tatoebaId", "englishId", "attribution", "marks"
    //  ([[UTF-16 offset, length], ...] of the word)}
    void wordExtrasChanged(QVariant payload);
    // {"wordsKey", "offset", "sentences": [...]} for "More".
    void sentencesChanged(QVariant payload);
    // {"list", "level", "words": [{"wordsKey", "traditional", "simplified", "pinyin",
    //  "toneNums", "english"}, ...]}: every word of the level, each once, in
    //  frequency order; then the words without an entry of their own, with
    //  wordsKey -1, the list's pinyin and no English.
    void hskListChanged(QVariant payload);

public slots:
    void onRequestWordExtrasAsync(int wordsKey);
    void onRequestSentencesAsync(int wordsKey, int offset);
    // A level of the chosen list.
    void onRequestHskListAsync(int level);
    void onRequestHskListOfAsync(int list, int level);
    // 2 or 3; anything else is ignored.
    void setChosenList(int list);

private:
    void prepareAll();
    bool prepare(const char *sql, sqlite3_stmt **stmt);
    // The sentences statement, reading the textbook pinyin from `wordsPinyin`.
    static QByteArray sentencesSql(const char *wordsPinyin);
    void loadHskLevels();
    // The sentences that use the word in this reading.
    QVariantList sentences(const QString &word, const QString &reading, int offset, int limit);
    int sentenceCount(const QString &word, const QString &reading);
    struct EntryWord
    {
        QString simplified;
        QString reading;
        int wordRank = 0;
        QString classifiers; // CC-CEDICT's measure words, "" when none
    };
    // What the extras of an entry are looked up by; false when there is none.
    bool entryWord(int wordsKey, EntryWord *entry);
    // The entries of ", "-separated simplified measure words, each the row that
    // describes it as a measure word; words without one are left out.
    QVariantList measureWordEntries(const QString &measureWords);
    // The entry's levels on HSK 2.0 and 3.0 (0 = not listed).
    void hskLevels(int wordsKey, int *hsk2, int *hsk3);
    void hskInfo(int wordsKey, QString *parts, QString *measureWords);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_entryStmt = nullptr;
    sqlite3_stmt *m_measureWordStmt = nullptr;
    sqlite3_stmt *m_hskLevelStmt = nullptr;
    sqlite3_stmt *m_hskAllStmt = nullptr;
    sqlite3_stmt *m_hskListStmt = nullptr;
    sqlite3_stmt *m_hskCountStmt = nullptr;
    sqlite3_stmt *m_hskInfoStmt = nullptr;
    std::atomic<int> m_chosenList{3};
    sqlite3_stmt *m_sentencesStmt = nullptr;
    sqlite3_stmt *m_sentenceCountStmt = nullptr;
    QString m_unavailableReason;
    QThread m_workerThread;
    // Declared last: constructed after the engine's other members, destroyed first.
    WordExtrasClient m_client;
};

#endif // WORDEXTRAS_H
