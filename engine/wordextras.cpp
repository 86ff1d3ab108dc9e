/*
 * Answers questions about a dictionary entry (HSK levels, frequency, measure words, example
 * sentences) and lists the words of an HSK level, from a read-only SQLite database. The client
 * object queues a request to the engine, which runs it on its worker thread with statements
 * prepared once in the constructor, then emits a compact JSON string that is queued back to the
 * client's thread. A statement that could not be prepared stays null, and the lookups test for
 * that and give an empty result. The HSK levels and counts go to the client in one piece instead,
 * as the worker's first job. The chosen list is kept twice, plainly in the client and as an atomic
 * in the engine.
 */
#include "wordextras.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QStringList>

#include <sqlite3.h>

#include "partsofspeech.h"
#include "payloads.h"
#include "sqlitetext.h"

namespace {

QVariant toJson(const QVariantMap &payload)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(payload).toJson(QJsonDocument::Compact));
}

// Offsets (UTF-16, as QML strings count) and length of each place the word stands in the sentence.
QVariantList marks(const QString &positions, int wordLength)
{
    QVariantList list;
    // The inner list is wrapped in a QVariant because appending a bare QVariantList would join its
    // two numbers onto the outer list instead of nesting them.
    for (const QString &position : positions.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list.append(QVariant(QVariantList{position.toInt(), wordLength}));
    return list;
}

} // namespace

// These three call straight into the engine from the client's thread. That needs no lock: what
// they read is settled in the engine's constructor before its worker starts, and stays so until
// the destructor. They are defined here because the header knows WordExtras only by a forward
// declaration where the client is declared.
bool WordExtrasClient::hskAvailable() const { return m_engine->hskAvailable(); }
bool WordExtrasClient::sentencesAvailable() const { return m_engine->sentencesAvailable(); }
QString WordExtrasClient::unavailableReason() const { return m_engine->unavailableReason(); }

void WordExtrasClient::requestWordExtras(int wordsKey)
{
    // The slot is found by its name and argument types at run time, so renaming it or changing a
    // parameter in the engine breaks this call without a compile error. The same holds for the
    // other invocations by name below.
    QMetaObject::invokeMethod(m_engine, "onRequestWordExtrasAsync", Qt::QueuedConnection,
                              Q_ARG(int, wordsKey));
}

void WordExtrasClient::requestSentences(int wordsKey, int offset)
{
    QMetaObject::invokeMethod(m_engine, "onRequestSentencesAsync", Qt::QueuedConnection,
                              Q_ARG(int, wordsKey), Q_ARG(int, offset));
}

void WordExtrasClient::requestHskList(int level)
{
    // The list is fixed now, at the request; a change of list while the request waits in the queue
    // does not alter which list is answered.
    requestHskListOf(m_chosenList, level);
}

void WordExtrasClient::requestHskListOf(int list, int level)
{
    QMetaObject::invokeMethod(m_engine, "onRequestHskListOfAsync", Qt::QueuedConnection,
                              Q_ARG(int, list), Q_ARG(int, level));
}

void WordExtrasClient::setChosenList(int list)
{
    // Setting the same list again stops here, so a binding that writes the value back cannot start
    // a round of signals.
    if ((list != 2 && list != 3) || list == m_chosenList)
        return;
    m_chosenList = list;
    // A direct call, not a queued one, and made before the signals: a request sent from one of
    // their handlers already finds the new list in the engine.
    m_engine->setChosenList(list);
    emit chosenListChanged();
    // The badges' bindings read hskReady: they look again.
    emit hskReadyChanged();
}

WordExtras::WordExtras(const QString &databasePath)
    : m_client(this)
{
    // The engine emits these on the worker thread; the queued connections run the client's signals
    // on the client's own thread, where the scene can take them.
    connect(this, &WordExtras::wordExtrasChanged, &m_client, &WordExtrasClient::wordExtrasChanged,
            Qt::QueuedConnection);
    connect(this, &WordExtras::sentencesChanged, &m_client, &WordExtrasClient::sentencesChanged,
            Qt::QueuedConnection);
    connect(this, &WordExtras::hskListChanged, &m_client, &WordExtrasClient::hskListChanged,
            Qt::QueuedConnection);

    // On failure SQLite normally still hands back a connection, which holds the error text and is
    // closed in the destructor. The statements all stay null, so a word request then finds no
    // entry and an HSK list request is answered with no words.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK)
        prepareAll();
    else
        m_unavailableReason = QStringLiteral("cannot open the word database: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(m_db)));

    // Moving comes after the connections and the preparing, so the worker starts with a finished
    // set of statements. The client is a member without a parent, not a child, and therefore stays
    // on the constructing thread.
    moveToThread(&m_workerThread);
    m_workerThread.start();
    // Queued before the constructor returns, so the levels load ahead of requests made through the
    // client.
    QMetaObject::invokeMethod(this, &WordExtras::loadHskLevels, Qt::QueuedConnection);
}

void WordExtras::prepareAll()
{
    // Compiling a statement doubles as the test for its tables and columns: SQLite refuses one
    // that names something absent. Each || chain stops at its first failure and leaves the later
    // statements null.
    QStringList missing;
    if (!prepare("SELECT simplified, word_rank, pinyin, classifiers FROM words WHERE rowid = ?", &m_entryStmt)
        || !prepare("SELECT traditional, simplified, pinyin, tone_nums, english FROM words "
                    "WHERE simplified MATCH ? ORDER BY word_rank", &m_measureWordStmt))
        missing << QStringLiteral("words");
    if (!prepare("SELECT hsk2, hsk3 FROM hsk_entries WHERE word_rowid = ?", &m_hskLevelStmt)
        || !prepare("SELECT word_rowid, hsk2, hsk3 FROM hsk_entries", &m_hskAllStmt)
        // The few listed words CC-CEDICT lacks (车上, 打篮球) come last, as the list writes them.
        || !prepare("SELECT * FROM (SELECT w.rowid, w.traditional, w.simplified, w.pinyin, w.tone_nums, "
                    "w.english, 0 AS missing, w.word_rank AS rank "
                    "FROM (SELECT DISTINCT word_rowid FROM hsk_words WHERE list = ?1 AND level = ?2 "
                    "AND word_rowid IS NOT NULL) h JOIN words w ON w.rowid = h.word_rowid "
                    "UNION ALL SELECT -1, simplified, simplified, pinyin, '', '', 1, rowid FROM hsk_words "
                    "WHERE list = ?1 AND level = ?2 AND word_rowid IS NULL) ORDER BY missing, rank",
                    &m_hskListStmt)
        || !prepare("SELECT list, level, count(DISTINCT ifnull(word_rowid, '-' || simplified)) FROM hsk_words "
                    "GROUP BY list, level", &m_hskCountStmt)) {
        missing << QStringLiteral("HSK list");
        // hskAvailable() looks at this statement alone, so it must become null when one of the
        // other three failed. Finalizing a null statement does nothing.
        sqlite3_finalize(m_hskLevelStmt);
        m_hskLevelStmt = nullptr;
    }
    // Optional: a database without it shows no parts of speech from the list.
    prepare("SELECT parts_of_speech, measure_words FROM hsk_word_info WHERE word_rowid = ?",
            &m_hskInfoStmt);
    // Sentence ids run from the shortest sentence up, so the first rows are the shortest.
    // A database from before the textbook spelling gives its spaced pinyin in that place.
    if (!(prepare(sentencesSql("s.pinyin_words").constData(), &m_sentencesStmt)
          || prepare(sentencesSql("s.pinyin").constData(), &m_sentencesStmt))
        || !prepare("SELECT count(DISTINCT sentence_id) FROM sentence_words WHERE word = ? AND reading = ?",
                    &m_sentenceCountStmt)) {
        missing << QStringLiteral("example sentences");
        // The same rule as for the HSK list: sentencesAvailable() tests this statement, so a
        // failed count statement has to take it away too.
        sqlite3_finalize(m_sentencesStmt);
        m_sentencesStmt = nullptr;
    }
    if (!missing.isEmpty())
        m_unavailableReason = QStringLiteral("the word database has no %1 (rebuild it with the "
                                             "current builder)").arg(missing.join(QLatin1String(", ")));
}

WordExtras::~WordExtras()
{
    // As in the dictionary engine: finish the running request, drop the queued ones.
    m_workerThread.quit();
    QCoreApplication::removePostedEvents(this);
    // The statements may be finalized only once the worker has ended, since a running request
    // could still be stepping one.
    m_workerThread.wait();
    for (sqlite3_stmt *stmt : {m_entryStmt, m_measureWordStmt, m_hskLevelStmt, m_hskAllStmt, m_hskListStmt,
                               m_hskCountStmt, m_hskInfoStmt, m_sentencesStmt, m_sentenceCountStmt})
        sqlite3_finalize(stmt);
    // Comes after the finalizing: sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_close(m_db);
}

// A column name cannot be a bound parameter, so it is joined into the text; prepareAll passes
// fixed literals. It ends up as result column 7, which sentences() reads. GROUP BY gives one row
// per sentence even if the word stands in it twice, with the places gathered by group_concat.
QByteArray WordExtras::sentencesSql(const char *wordsPinyin)
{
    return QByteArray("SELECT s.chinese, s.english, s.pinyin, s.chinese_id, s.english_id, s.attribution, "
                      "group_concat(w.position), ") + wordsPinyin
           + " FROM sentence_words w JOIN sentences s ON s.id = w.sentence_id WHERE w.word = ?1 "
             "AND w.reading = ?4 GROUP BY w.sentence_id ORDER BY w.sentence_id LIMIT ?2 OFFSET ?3";
}

// Keeps the rule the lookups rely on: a statement pointer is either ready to use or null.
bool WordExtras::prepare(const char *sql, sqlite3_stmt **stmt)
{
    if (sqlite3_prepare_v2(m_db, sql, -1, stmt, nullptr) == SQLITE_OK)
        return true;
    *stmt = nullptr;
    return false;
}

// The upper bounds are inclusive: 1000 is "top 1,000", 1001 is "top 5,000", 20001 is "rare". A
// rank of 0 or less means no band and gives an empty string.
QString WordExtras::frequencyBand(int wordRank)
{
    if (wordRank <= 0)
        return QString();
    if (wordRank <= 1000)
        return QStringLiteral("top 1,000");
    if (wordRank <= 5000)
        return QStringLiteral("top 5,000");
    if (wordRank <= 20000)
        return QStringLiteral("common");
    return QStringLiteral("rare");
}

// Called on the client's thread while the worker may be reading the value, which is why the member
// is atomic.
void WordExtras::setChosenList(int list)
{
    if (list == 2 || list == 3)
        m_chosenList = list;
}

void WordExtras::loadHskLevels()
{
    QHash<int, int> levels2, levels3, counts;
    if (m_hskAllStmt && m_hskCountStmt) {
        while (sqlite3_step(m_hskAllStmt) == SQLITE_ROW) {
            const int key = sqlite3_column_int(m_hskAllStmt, 0);
            // A level of 0 or NULL is not stored; a lookup in the client's hash gives 0 for a
            // missing key anyway.
            if (const int level = sqlite3_column_int(m_hskAllStmt, 1))
                levels2.insert(key, level);
            if (const int level = sqlite3_column_int(m_hskAllStmt, 2))
                levels3.insert(key, level);
        }
        sqlite3_reset(m_hskAllStmt);
        while (sqlite3_step(m_hskCountStmt) == SQLITE_ROW)
            counts.insert(sqlite3_column_int(m_hskCountStmt, 0) * 100 + sqlite3_column_int(m_hskCountStmt, 1),
                          sqlite3_column_int(m_hskCountStmt, 2));
        sqlite3_reset(m_hskCountStmt);
    }
    WordExtrasClient *client = &m_client;
    // The hashes are filled as locals and captured by value, and the client's members are written
    // on the client's own thread, so its readers need no lock. With the HSK statements missing
    // this still runs and reports ready, with empty hashes.
    QMetaObject::invokeMethod(client, [client, levels2, levels3, counts] {
        client->m_levels2 = levels2;
        client->m_levels3 = levels3;
        client->m_counts = counts;
        // Set after the three hashes and before the signal, because bindings read the levels as
        // soon as it is emitted.
        client->m_hskReady = true;
        emit client->hskReadyChanged();
    }, Qt::QueuedConnection);
}

bool WordExtras::entryWord(int wordsKey, EntryWord *entry)
{
    if (!m_entryStmt)
        return false;
    sqlite3_bind_int(m_entryStmt, 1, wordsKey);
    const bool found = sqlite3_step(m_entryStmt) == SQLITE_ROW;
    if (found) {
        entry->simplified = columnText(m_entryStmt, 0);
        entry->wordRank = sqlite3_column_int(m_entryStmt, 1);
        entry->reading = columnText(m_entryStmt, 2);
        entry->classifiers = columnText(m_entryStmt, 3);
    }
    // Resetting after each use ends the read and lets the next call bind again; SQLite rejects a
    // bind on a statement that was stepped and not reset. The columns must be copied out before
    // this.
    sqlite3_reset(m_entryStmt);
    return found;
}

void WordExtras::hskLevels(int wordsKey, int *hsk2, int *hsk3)
{
    *hsk2 = *hsk3 = 0;
    if (!m_hskLevelStmt)
        return;
    sqlite3_bind_int(m_hskLevelStmt, 1, wordsKey);
    if (sqlite3_step(m_hskLevelStmt) == SQLITE_ROW) {
        *hsk2 = sqlite3_column_int(m_hskLevelStmt, 0);
        *hsk3 = sqlite3_column_int(m_hskLevelStmt, 1);
    }
    sqlite3_reset(m_hskLevelStmt);
}

// Leaves both strings untouched when there is no statement or no row, so the caller passes empty
// ones.
void WordExtras::hskInfo(int wordsKey, QString *parts, QString *measureWords)
{
    if (!m_hskInfoStmt)
        return;
    sqlite3_bind_int(m_hskInfoStmt, 1, wordsKey);
    if (sqlite3_step(m_hskInfoStmt) == SQLITE_ROW) {
        *parts = columnText(m_hskInfoStmt, 0);
        *measureWords = columnText(m_hskInfoStmt, 1);
    }
    sqlite3_reset(m_hskInfoStmt);
}

QVariantList WordExtras::measureWordEntries(const QString &measureWords)
{
    QVariantList list;
    if (!m_measureWordStmt)
        return list;
    // "个, 只" is split at the comma and trimmed, giving two lookups, of "个" and of "只".
    for (const QString &word : measureWords.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString simplified = word.trimmed();
        // A term of one token: MATCH must not read it as a query.
        if (simplified.isEmpty() || simplified.contains(QLatin1Char('"')) || simplified.contains(QLatin1Char(' ')))
            continue;
        bindText(m_measureWordStmt, 1, QLatin1Char('"') + simplified + QLatin1Char('"'));
        ClassifierChoice choice(ClassifierChoice::FirstOffered);
        // The body is empty because offer() does the work in the condition; the loop ends when the
        // rows run out or offer() returns false.
        while (sqlite3_step(m_measureWordStmt) == SQLITE_ROW
               && choice.offer({columnText(m_measureWordStmt, 0), columnText(m_measureWordStmt, 1),
                                columnText(m_measureWordStmt, 2), columnText(m_measureWordStmt, 3),
                                columnText(m_measureWordStmt, 4)})) {
        }
        sqlite3_reset(m_measureWordStmt);
        const ClassifierItem item = choice.chosen();
        // A full-text match finds the token anywhere in the column, so the chosen row must also be
        // spelled exactly like the word, and must have an English text.
        if (item.english.isEmpty() || item.simplified != simplified)
            continue;
        list.append(QVariantMap{
            {QStringLiteral("traditional"), item.traditional},
            {QStringLiteral("simplified"), item.simplified},
            {QStringLiteral("pinyin"), item.pinyin},
            {QStringLiteral("toneNums"), item.toneNums},
            {QStringLiteral("english"), classifierEnglish(item.english)},
        });
    }
    return list;
}

// Skips `offset` sentences and returns at most `limit`: offset 5 with limit 50 gives the 6th to
// the 55th. The order by sentence id is fixed, so successive pages neither overlap nor leave gaps.
QVariantList WordExtras::sentences(const QString &word, const QString &reading, int offset, int limit)
{
    QVariantList list;
    if (!m_sentencesStmt || word.isEmpty())
        return list;
    bindText(m_sentencesStmt, 1, word);
    sqlite3_bind_int(m_sentencesStmt, 2, limit);
    sqlite3_bind_int(m_sentencesStmt, 3, offset);
    bindText(m_sentencesStmt, 4, reading);
    while (sqlite3_step(m_sentencesStmt) == SQLITE_ROW) {
        list.append(QVariantMap{
            {QStringLiteral("chinese"), columnText(m_sentencesStmt, 0)},
            {QStringLiteral("english"), columnText(m_sentencesStmt, 1)},
            {QStringLiteral("pinyin"), columnText(m_sentencesStmt, 2)},
            {QStringLiteral("pinyinWords"), columnText(m_sentencesStmt, 7)},
            {QStringLiteral("tatoebaId"), sqlite3_column_int(m_sentencesStmt, 3)},
            {QStringLiteral("englishId"), sqlite3_column_int(m_sentencesStmt, 4)},
            {QStringLiteral("attribution"), columnText(m_sentencesStmt, 5)},
            {QStringLiteral("marks"), marks(columnText(m_sentencesStmt, 6), int(word.size()))},
        });
    }
    sqlite3_reset(m_sentencesStmt);
    return list;
}

// The total over all pages, counting a sentence once however often the word stands in it, to match
// the grouping in sentences().
int WordExtras::sentenceCount(const QString &word, const QString &reading)
{
    if (!m_sentenceCountStmt || word.isEmpty())
        return 0;
    bindText(m_sentenceCountStmt, 1, word);
    bindText(m_sentenceCountStmt, 2, reading);
    const int count = sqlite3_step(m_sentenceCountStmt) == SQLITE_ROW
                          ? sqlite3_column_int(m_sentenceCountStmt, 0) : 0;
    sqlite3_reset(m_sentenceCountStmt);
    return count;
}

void WordExtras::onRequestWordExtrasAsync(int wordsKey)
{
    EntryWord entry;
    // An unknown key gets no answer at all, only a debug line; a caller must not wait for a
    // signal.
    if (!entryWord(wordsKey, &entry)) {
        qDebug() << "word extras: no entry" << wordsKey;
        return;
    }
    int hsk2 = 0, hsk3 = 0;
    hskLevels(wordsKey, &hsk2, &hsk3);
    QString parts, measureWords;
    hskInfo(wordsKey, &parts, &measureWords);
    // Read once, since the client's thread can change it during this request: "hsk" and "hskList"
    // must speak of the same list.
    const int list = m_chosenList;
    emit wordExtrasChanged(toJson(QVariantMap{
        {QStringLiteral("wordsKey"), wordsKey},
        {QStringLiteral("hsk"), list == 2 ? hsk2 : hsk3},
        {QStringLiteral("hsk2"), hsk2},
        {QStringLiteral("hsk3"), hsk3},
        {QStringLiteral("hskList"), list},
        {QStringLiteral("hskParts"), parts},
        {QStringLiteral("hskMeasureWords"), measureWords},
        {QStringLiteral("partsOfSpeech"), partOfSpeechNames(parts)},
        // CC-CEDICT's own measure words come with the entry; the list's only stand in for none.
        {QStringLiteral("listMeasureWords"),
         entry.classifiers.isEmpty() ? measureWordEntries(measureWords) : QVariantList()},
        {QStringLiteral("frequency"), frequencyBand(entry.wordRank)},
        {QStringLiteral("sentenceCount"), sentenceCount(entry.simplified, entry.reading)},
        {QStringLiteral("sentences"), sentences(entry.simplified, entry.reading, 0, firstSentences)},
    }));
}

void WordExtras::onRequestSentencesAsync(int wordsKey, int offset)
{
    EntryWord entry;
    if (!entryWord(wordsKey, &entry))
        return;
    // The payload repeats the offset as it was asked for, so the receiver can match answer to
    // request; the query itself starts no lower than 0.
    emit sentencesChanged(toJson(QVariantMap{
        {QStringLiteral("wordsKey"), wordsKey},
        {QStringLiteral("offset"), offset},
        {QStringLiteral("sentences"), sentences(entry.simplified, entry.reading, qMax(0, offset), sentencePage)},
    }));
}

void WordExtras::onRequestHskListAsync(int level)
{
    // Takes the list chosen at the moment this runs on the worker, unlike the client's
    // requestHskList, which fixes it when asked.
    onRequestHskListOfAsync(m_chosenList, level);
}

void WordExtras::onRequestHskListOfAsync(int list, int level)
{
    QVariantList words;
    if (m_hskListStmt) {
        sqlite3_bind_int(m_hskListStmt, 1, list);
        sqlite3_bind_int(m_hskListStmt, 2, level);
        while (sqlite3_step(m_hskListStmt) == SQLITE_ROW) {
            words.append(QVariantMap{
                {QStringLiteral("wordsKey"), sqlite3_column_int(m_hskListStmt, 0)},
                {QStringLiteral("traditional"), columnText(m_hskListStmt, 1)},
                {QStringLiteral("simplified"), columnText(m_hskListStmt, 2)},
                {QStringLiteral("pinyin"), columnText(m_hskListStmt, 3)},
                {QStringLiteral("toneNums"), columnText(m_hskListStmt, 4)},
                {QStringLiteral("english"), columnText(m_hskListStmt, 5)},
            });
        }
        sqlite3_reset(m_hskListStmt);
    }
    // Emitted even without the statement or without rows, with an empty "words" array, so this
    // request is answered either way. List and level are sent back to tell apart answers that were
    // queued together.
    emit hskListChanged(toJson(QVariantMap{{QStringLiteral("list"), list},
                                           {QStringLiteral("level"), level},
                                           {QStringLiteral("words"), words}}));
}
