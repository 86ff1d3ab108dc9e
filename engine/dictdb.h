#ifndef DICTDB_H
#define DICTDB_H

#include <QObject>
#include <QJsonArray>
#include <QObjectList>
#include <QRegularExpression>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

#include "componentrecord.h"
#include "qobjectlistmodel.h"

struct sqlite3;
struct sqlite3_stmt;
class RankedSearch;

// Turns the current row of a "SELECT rowid,*" statement on `words` into a
// SearchResult and appends it to the list.
void appendSearchResult(QObjectList *list, sqlite3_stmt *stmt);

// The engine's two flags as the scene sees them. QML binds only to objects
// on its own thread and the engine lives on its worker, so this mirror stays
// on the GUI thread and follows the flags in the order they change, after
// any result list handed over before the change.
class DictDbStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool searchInProgress READ searchInProgress NOTIFY searchInProgressChanged)
    Q_PROPERTY(bool updatingCharacterComponents READ updatingCharacterComponents
                   NOTIFY updatingCharacterComponentsChanged)
    // The last ranked search's spelling correction: what it searched
    // ("tomorrow") instead of what was typed ("tommorow"); both empty when
    // it searched the text as typed.
    Q_PROPERTY(QString correctedQuery READ correctedQuery NOTIFY correctionChanged)
    Q_PROPERTY(QString typedQuery READ typedQuery NOTIFY correctionChanged)

public:
    bool searchInProgress() const { return m_searchInProgress; }
    bool updatingCharacterComponents() const { return m_updatingCharacterComponents; }
    QString correctedQuery() const { return m_correctedQuery; }
    QString typedQuery() const { return m_typedQuery; }

signals:
    void searchInProgressChanged();
    void updatingCharacterComponentsChanged();
    void correctionChanged();

private:
    friend class DictDb;
    bool m_searchInProgress = false;
    bool m_updatingCharacterComponents = false;
    QString m_correctedQuery;
    QString m_typedQuery;
};

// The dictionary engine. It opens the read-only word database, prepares
// every statement once, then moves itself to its own worker thread and
// answers queued requests there one at a time. Results reach the GUI thread
// only through queued signals to its two models.
class DictDb : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool searchInProgress READ searchInProgress NOTIFY searchInProgressChanged)
    Q_PROPERTY(bool updatingCharacterComponents READ updatingCharacterComponents
                   NOTIFY updatingCharacterComponentsChanged)

public:
    static QString defaultDatabasePath() { return QStringLiteral("/opt/plumblossom/dictdb/words.db"); }
    // "<executable dir>/../dictdb/words.db" when it exists (the build tree
    // mirrors the installation), otherwise the fixed path.
    static QString installedDatabasePath();

    // Ends the process with status 1 when the database cannot be opened or
    // a statement cannot be prepared: the engine never runs half-made.
    explicit DictDb(const QString &databasePath = defaultDatabasePath());
    ~DictDb() override;

    bool searchInProgress() const { return m_searchInProgress; }
    bool updatingCharacterComponents() const { return m_updatingCharacterComponents; }

    QObjectListModel *resultModel() { return &m_resultModel; }
    QObjectListModel *componentCharactersModel() { return &m_componentCharactersModel; }
    // What the scene binds to for the two flags (published as "dict").
    DictDbStatus *status() { return &m_status; }

    // "Best match for this text": the entry the ranked search puts first, as
    // its words key, or -1 when nothing matches. `mode` is a SearchMode
    // (0 Auto, 1 English, 2 Chinese). Callable from any thread: from another
    // one it waits for the engine's worker (use onBestMatchAsync from the
    // GUI thread instead of waiting there).
    int bestMatchKey(const QString &text, int mode = 0);

signals:
    void searchInProgressChanged();
    void updatingCharacterComponentsChanged();
    void appendComponentCharacters(QObject *object);
    void clearAndDeleteComponentCharacters();
    void clearAndDeleteResultList();
    void changeResultList(QObjectList *objects);
    void extraInfoChanged(QVariant english);
    void classifiersChanged(QVariant english);
    // Answers of the word-to-word lookups (JSON text, see wordfinder.cpp).
    void wordFound(QVariant payload);
    void characterReadingsFound(QVariant payload);
    // Answers onBestMatchAsync: the text asked about and its best entry's
    // words key (-1: none).
    void bestMatchFound(QString text, int wordsKey);
    // After each ranked search's results: the text it searched instead of
    // the typed one (a spelling correction), or both empty when none.
    void searchCorrected(QString corrected, QString typed);

public slots:
    void onMatchEnglishAsync(QString search);
    void onMatchChineseAsync(QString search);
    void sendComponentCharacters(QString characters, QString pinyin, QString toneNums);
    void onRequestDetailsAsync(int wordsKey);
    // The entries a word tapped on a page names exactly, best ranked first;
    // when none does, the entries that start with it.
    void onFindWordAsync(QString text);
    // Each character's own reading: the row the character list describes.
    void onRequestCharacterReadingsAsync(QString characters, QString pinyin);
    // The one search box: ranked results of every kind the text can be
    // (characters, pinyin in any notation, English, measure words, a
    // sentence split into words), best match first. `mode` is a SearchMode.
    void onSearchAsync(QString text, int mode);
    void onBestMatchAsync(QString text, int mode);
    // The ranked search of the text exactly as typed, never corrected: the
    // learner's "search for ... instead".
    void onSearchAsTypedAsync(QString text, int mode);

private:
    bool openDatabase();
    void prepareAllStatements();
    void prepareStatement(const QString &sql, sqlite3_stmt **stmt);

    // A request called from another thread is queued onto ours instead, so
    // the statements are only ever used by the worker thread.
    template <typename Call>
    bool queuedFromOtherThread(Call &&call)
    {
        if (QThread::currentThread() == thread())
            return false;
        QMetaObject::invokeMethod(this, std::forward<Call>(call), Qt::QueuedConnection);
        return true;
    }
    // Sets a flag, emits its notify signal and updates its GUI-thread mirror.
    void changeFlag(std::atomic<bool> &flag, void (DictDb::*changed)(), bool DictDbStatus::*mirror,
                    void (DictDbStatus::*mirrorChanged)(), bool value);
    void setSearchInProgress(bool value);
    void rankedSearch(const QString &text, int mode, bool correctSpelling);
    // Emits searchCorrected and updates the mirror, after the results.
    void announceCorrection(const QString &corrected, const QString &typed);
    // Component records are made between requests, not during one.
    void refillRecordPoolSoon();
    // Binds the term, steps every row into the list, resets; returns the row count.
    int collectRows(sqlite3_stmt *stmt, const QString &term, QObjectList *list);
    // The plain statements' answers, appended to `results`.
    void collectEnglish(QString search, QObjectList *results);
    void collectChinese(const QString &search, QObjectList *results);
    void plainSearch(const QString &text, int mode);
    void handOverResults(QObjectList *list);
    void sendExtraInfo(int wordsKey, const QString &english, const QString &alsoWritten,
                       const QString &alsoPronounced);
    // The classifiers payload of an entry's measure words (column 9).
    QString classifiersPayload(const QString &classifiers);
    // The records of an entry's characters, not yet handed over; none (and
    // a diagnostic) when the pinyin has not one syllable per character.
    std::optional<QObjectList> componentRecords(const QString &characters, const QString &pinyin,
                                                const QString &toneNums);
    // Flag up, clear, one append per record, flag down: as signals, and
    // on the GUI thread as one call to the model and the mirror.
    void handOverComponentCharacters(const QObjectList &records);
    // For a measure word typed in simplified form: its traditional forms as
    // a prefix query ("個* OR 箇*"), or an empty string when there are none.
    QString traditionalMeasureWordTerm(const QString &measureWord);
    struct CharacterRow
    {
        QString english;
        QString simplified;
        QString pinyin;
    };
    // The dictionary row of one character that matches its syllable in a
    // word (surnames and abbreviations skipped), else the last row read.
    CharacterRow matchCharacterRow(const QString &character, const QString &syllable);
    // The entries whose simplified or traditional form is the word, best ranked first.
    QJsonArray exactEntries(const QString &word);

    const QString m_databasePath;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_englishStmt = nullptr;
    sqlite3_stmt *m_limitedEnglishStmt = nullptr;
    sqlite3_stmt *m_spacelessPinyinStmt = nullptr;
    sqlite3_stmt *m_tonelessPinyinStmt = nullptr;
    sqlite3_stmt *m_simplifiedStmt = nullptr;
    sqlite3_stmt *m_traditionalStmt = nullptr;
    sqlite3_stmt *m_rowidStmt = nullptr;
    sqlite3_stmt *m_characterStmt = nullptr;
    sqlite3_stmt *m_classifiersStmt = nullptr;
    std::unique_ptr<RankedSearch> m_rankedSearch;
    QRegularExpression m_toneMarkPattern;
    QRegularExpression m_cjkPattern;
    QRegularExpression m_toneDigitPattern;
    QRegularExpression m_inlineChinesePattern;
    QThread m_workerThread;
    // Written by the worker, read by the GUI thread: atomic, so the read is defined.
    std::atomic<bool> m_searchInProgress{false};
    std::atomic<bool> m_updatingCharacterComponents{false};
    QObjectListModel m_resultModel;
    QObjectListModel m_componentCharactersModel;
    DictDbStatus m_status;
    // Used on the worker thread only; refilled there after each request.
    ComponentRecordPool m_recordPool;
};

#endif // DICTDB_H
