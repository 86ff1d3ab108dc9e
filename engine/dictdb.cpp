/*
 * Looks words up in a read-only SQLite database on a worker thread and passes the answers to list
 * models and a status mirror that stay on the thread that built the engine. A request slot first
 * re-queues itself if called from another thread, then runs prepared statements or the ranked
 * search, and hands the finished objects over. The statements are shared by all requests, so each
 * user resets the one it stepped before anything else binds it. Lists, flags and corrections
 * travel as queued calls to one thread, which keeps them in the order they were sent.
 */
#include "dictdb.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QQmlPropertyMap>
#include <QStringList>

#include <sqlite3.h>

#include <cstdlib>

#include "componentrecord.h"
#include "payloads.h"
#include "querykind.h"
#include "rankedsearch.h"
#include "searchresult.h"
#include "sqlitetext.h"
#include "utf16.h"

// The column numbers belong to "SELECT rowid,*": rowid takes index 0, so the table's own columns
// start at 1. A change to the table's column order, or a statement with another select list, would
// put the wrong text into the result. The new object has no other owner than the list.
void appendSearchResult(QObjectList *list, sqlite3_stmt *stmt)
{
    const int wordsKey = sqlite3_column_int(stmt, 0);
    const QString traditional = columnText(stmt, 1);
    const QString simplified = columnText(stmt, 2);
    const QString pinyin = columnText(stmt, 3);
    const QString english = columnText(stmt, 6);
    const QString toneNums = columnText(stmt, 10);
    list->append(new SearchResult(wordsKey, traditional, simplified, pinyin, toneNums, english));
}

QString DictDb::installedDatabasePath()
{
    // The path still contains "..", and canonicalFilePath() removes that along with symbolic
    // links. It returns an empty string for a missing file, hence the existence test before it.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../dictdb/words.db");
    return QFileInfo::exists(beside) ? QFileInfo(beside).canonicalFilePath() : defaultDatabasePath();
}

DictDb::DictDb(const QString &databasePath)
    : QObject(nullptr), m_databasePath(databasePath)
{
    m_toneMarkPattern = makeToneMarkPattern();
    m_cjkPattern = makeCjkPattern();
    m_toneDigitPattern = makeToneDigitPattern();
    m_inlineChinesePattern = makeInlineChinesePattern();

    // The connection, the statements and the ranked search are all made before the thread starts,
    // so the first request finds them complete and needs no check of its own.
    if (!openDatabase()) {
        qDebug() << "error, could not find db file";
        std::exit(1);
    }
    prepareAllStatements();
    m_rankedSearch = std::make_unique<RankedSearch>(m_db);

    // Qt moves only objects without a parent, which is why the base class gets nullptr. The two
    // models and the status object are members, not children, so they stay behind on the
    // constructing thread.
    moveToThread(&m_workerThread);

    // The connection type is spelled out: the signals are emitted on the worker, and the models
    // must change on their own thread.
    connect(this, &DictDb::clearAndDeleteResultList, &m_resultModel,
            &QObjectListModel::onClearAndDeleteAsync, Qt::QueuedConnection);
    connect(this, &DictDb::changeResultList, &m_resultModel,
            &QObjectListModel::onSetObjectListAsync, Qt::QueuedConnection);

    // Stored directly, not through changeFlag(), which would also emit a signal and queue an
    // update of the mirror.
    m_updatingCharacterComponents = false;
    m_searchInProgress = false;

    m_workerThread.start(QThread::InheritPriority);
    refillRecordPoolSoon();
}

// With this object as context, the lambda runs in the worker's event loop whichever thread calls
// here.
void DictDb::refillRecordPoolSoon()
{
    // Queued behind the requests already waiting, so it never holds one up.
    QMetaObject::invokeMethod(this, [this] { m_recordPool.refill(); }, Qt::QueuedConnection);
}

DictDb::~DictDb()
{
    // A running request finishes; requests queued behind it are dropped.
    // quit() alone does not drop them: the worker delivers every event of
    // the batch it is in before it looks at the quit flag, so removing them
    // is what keeps a long queue from holding up the exit.
    m_workerThread.quit();
    QCoreApplication::removePostedEvents(this);
    // The statements below may be finalized only once the worker has stopped stepping them.
    // Delivering posted events by hand also has a condition: it must happen on the thread the
    // models live on, so the engine has to be destroyed there.
    m_workerThread.wait();

    // Hand-overs posted by the last request have not reached the models yet:
    // deliver them now so the models own, and later delete, what they carry.
    QCoreApplication::sendPostedEvents(&m_resultModel, QEvent::MetaCall);
    // This delivers the queued lambda of handOverComponentCharacters(), whose context object is
    // this model. Updates still queued for the status mirror carry no objects, so they can be
    // dropped with it.
    QCoreApplication::sendPostedEvents(&m_componentCharactersModel, QEvent::MetaCall);

    sqlite3_finalize(m_englishStmt);
    sqlite3_finalize(m_limitedEnglishStmt);
    sqlite3_finalize(m_spacelessPinyinStmt);
    sqlite3_finalize(m_tonelessPinyinStmt);
    sqlite3_finalize(m_simplifiedStmt);
    sqlite3_finalize(m_traditionalStmt);
    sqlite3_finalize(m_rowidStmt);
    sqlite3_finalize(m_characterStmt);
    sqlite3_finalize(m_classifiersStmt);
    // The ranked search was built on this connection and has to go before it. sqlite3_close()
    // refuses with SQLITE_BUSY while a statement is left unfinalized, and the connection would
    // then stay open.
    m_rankedSearch.reset();
    sqlite3_close(m_db);
}

bool DictDb::openDatabase()
{
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
    // SQLite reads the content later, so a file that is no database passes here and is caught when
    // the first statement is prepared.
    const int rc = sqlite3_open_v2(m_databasePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK && m_db) {
        qDebug() << "words db exists, opened ok";
        return true;
    }
    qDebug() << "Error opening " << m_databasePath;
    return false;
}

// All but the last statement select "rowid,*", so the same column indexes hold for each of them.
// The sort by word_rank matters beyond display: loops that stop at the first fitting row depend on
// it.
void DictDb::prepareAllStatements()
{
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE simplified MATCH ? ORDER BY word_rank ASC "),
                     &m_simplifiedStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE traditional MATCH ? ORDER BY word_rank ASC "),
                     &m_traditionalStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE pinyin_spaceless MATCH ? ORDER BY word_rank ASC "),
                     &m_spacelessPinyinStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE pinyin_toneless MATCH ? ORDER BY word_rank ASC "),
                     &m_tonelessPinyinStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE english MATCH ? ORDER BY word_rank ASC "),
                     &m_englishStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE english MATCH ? ORDER BY word_rank ASC LIMIT 50;"),
                     &m_limitedEnglishStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE classifiers MATCH ? ORDER BY word_rank ASC"),
                     &m_classifiersStmt);
    prepareStatement(QStringLiteral("SELECT rowid,* FROM words WHERE rowid = ?;"), &m_rowidStmt);
    // This one has its own column order, read by matchCharacterRow(): 0 is english, 1 simplified,
    // 2 pinyin and 3 the toneless pinyin.
    prepareStatement(QStringLiteral("SELECT english, simplified, pinyin, pinyin_toneless FROM words "
                                    "WHERE traditional MATCH ? ORDER BY word_rank ASC"),
                     &m_characterStmt);
}

void DictDb::prepareStatement(const QString &sql, sqlite3_stmt **stmt)
{
    const QByteArray utf8 = sql.toUtf8();
    // The length is that of the UTF-8 bytes, not of the QString, which is shorter as soon as the
    // text holds a non-ASCII character.
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), stmt, nullptr);
    if (rc == SQLITE_OK)
        return;
    qDebug() << "Error preparing statement <" << sql << "> ";
    qDebug() << "error: " << sqlite3_errmsg(m_db);
    std::exit(1);
}

// The engine's flag and signal change at once on the calling thread, the mirror later on its own.
// The lambda carries the value instead of reading the flag again: by the time it runs the flag may
// have moved on, and the mirror would miss a change.
void DictDb::changeFlag(std::atomic<bool> &flag, void (DictDb::*changed)(),
                        bool DictDbStatus::*mirror, void (DictDbStatus::*mirrorChanged)(), bool value)
{
    flag = value;
    emit (this->*changed)();
    // Queued like the hand-overs, so the mirror changes after any list sent before.
    DictDbStatus *status = &m_status;
    QMetaObject::invokeMethod(status, [status, mirror, mirrorChanged, value] {
        status->*mirror = value;
        emit (status->*mirrorChanged)();
    }, Qt::QueuedConnection);
}

void DictDb::setSearchInProgress(bool value)
{
    changeFlag(m_searchInProgress, &DictDb::searchInProgressChanged,
               &DictDbStatus::m_searchInProgress, &DictDbStatus::searchInProgressChanged, value);
}

// The statement must be in its reset state on entry, because SQLite rejects a bind on one that is
// still being stepped. The count covers this call only, not what the list held before, and
// includes rows read ahead of an error.
int DictDb::collectRows(sqlite3_stmt *stmt, const QString &term, QObjectList *list)
{
    bindText(stmt, 1, term);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        appendSearchResult(list, stmt);
        ++rows;
    }
    // A malformed full-text expression ends the rows like their end does;
    // say so, so an empty list is never a silent failure.
    if (rc != SQLITE_DONE)
        qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for" << term;
    // Comes after the error message is read, and leaves the statement ready for the next bind.
    sqlite3_reset(stmt);
    return rows;
}

// Takes over the heap-allocated list: once the signal is emitted it belongs to the receiving model
// and must not be touched here. An object can be pushed to another thread only from the one it
// lives on, so the move has to happen on the worker.
void DictDb::handOverResults(QObjectList *list)
{
    // QML reads objects only on its own thread: move them there first.
    QThread *target = m_resultModel.thread();
    for (QObject *object : std::as_const(*list))
        object->moveToThread(target);
    emit changeResultList(list);
}

void DictDb::onMatchEnglishAsync(QString search)
{
    if (queuedFromOtherThread([this, search] { onMatchEnglishAsync(search); }))
        return;
    setSearchInProgress(true);
    // Allocated on the heap because the queued signal carries just the pointer, and the model
    // reads it after this method has returned.
    auto *results = new QObjectList;
    collectEnglish(search, results);
    handOverResults(results);
    setSearchInProgress(false);
}

// Length is measured after the text is bounded and repaired, in UTF-16 units. "go" has 2 and takes
// the statement limited to 50 rows; "dog" has 3 and gets every match.
void DictDb::collectEnglish(QString search, QObjectList *results)
{
    search = replaceLoneSurrogates(boundedQuery(search));
    sqlite3_stmt *stmt = search.size() <= 2 ? m_limitedEnglishStmt : m_englishStmt;
    collectRows(stmt, search, results);
}

void DictDb::onMatchChineseAsync(QString search)
{
    if (queuedFromOtherThread([this, search] { onMatchChineseAsync(search); }))
        return;

    auto *results = new QObjectList;
    setSearchInProgress(true);
    collectChinese(search, results);
    handOverResults(results);
    setSearchInProgress(false);
}

// Appends to the list and leaves flags and hand-over to the caller, so plainSearch() can run it as
// a second attempt on the same list.
void DictDb::collectChinese(const QString &search, QObjectList *results)
{
    const ChineseQuery query =
        classifyChineseQuery(boundedQuery(search), m_cjkPattern, m_toneDigitPattern, m_toneMarkPattern);
    switch (query.kind) {
    case ChineseQuery::MeasureWord: {
        // Entries store the traditional measure word; people often type the
        // simplified one, which may also be a traditional form of its own
        // (台 for 臺 and 台). One query for every form merges the lists
        // without duplicates, in frequency order.
        const QString traditional = traditionalMeasureWordTerm(query.term.chopped(1));
        // The term's last character, the prefix star, is cut off for the lookup of forms. With the
        // term 个* and the forms 個 and 箇, the query becomes "(个*) OR 個* OR 箇*". With no other form
        // the term is used alone.
        collectRows(m_classifiersStmt,
                    traditional.isEmpty() ? query.term
                                          : QStringLiteral("(%1) OR %2").arg(query.term, traditional),
                    results);
        break;
    }
    case ChineseQuery::Characters:
        // The traditional column is asked only when the simplified one gave no row, so an entry
        // written the same in both is not listed twice.
        if (collectRows(m_simplifiedStmt, query.term, results) == 0)
            collectRows(m_traditionalStmt, query.term, results);
        break;
    case ChineseQuery::SpacelessPinyin:
        collectRows(m_spacelessPinyinStmt, query.term, results);
        break;
    case ChineseQuery::TonelessPinyin:
        collectRows(m_tonelessPinyinStmt, query.term, results);
        break;
    }
}

// Borrows the simplified statement to read the traditional spelling of each matching row. Forms
// keep the order of word_rank, and a blank measure word returns early without a query.
QString DictDb::traditionalMeasureWordTerm(const QString &measureWord)
{
    if (measureWord.trimmed().isEmpty())
        return QString();
    bindText(m_simplifiedStmt, 1, measureWord);
    QStringList forms;
    while (sqlite3_step(m_simplifiedStmt) == SQLITE_ROW) {
        const QString traditional = columnText(m_simplifiedStmt, 1);
        // The typed form itself is left out because the caller's term already covers it.
        if (traditional != measureWord && !forms.contains(traditional))
            forms.append(traditional);
    }
    // The Characters case of collectChinese() binds this same statement, so it must not be left
    // mid-run.
    sqlite3_reset(m_simplifiedStmt);
    for (QString &form : forms)
        form += QLatin1Char('*');
    // Joining an empty list gives an empty string, which the caller takes as "no other form".
    return forms.join(QLatin1String(" OR "));
}

void DictDb::onSearchAsync(QString text, int mode)
{
    if (queuedFromOtherThread([this, text, mode] { onSearchAsync(text, mode); }))
        return;

    // A database from an older builder has no search keys: the plain
    // searches still answer.
    if (!m_rankedSearch->available()) {
        qDebug() << "ranked search unavailable:" << m_rankedSearch->unavailableReason();
        plainSearch(text, mode);
        // The plain searches never correct: no line of an earlier list stays.
        announceCorrection(QString(), QString());
        return;
    }
    rankedSearch(text, mode, true);
}

void DictDb::onSearchAsTypedAsync(QString text, int mode)
{
    if (queuedFromOtherThread([this, text, mode] { onSearchAsTypedAsync(text, mode); }))
        return;
    if (!m_rankedSearch->available()) {
        // Already on the worker here, so this call runs at once instead of being queued, and it
        // ends in the plain search, which leaves the text as typed.
        onSearchAsync(text, mode);
        return;
    }
    rankedSearch(text, mode, false);
}

// The order of the calls is the order the scene sees: busy, new list, correction line, idle.
void DictDb::rankedSearch(const QString &text, int mode, bool correctSpelling)
{
    setSearchInProgress(true);
    const QList<SearchHit> hits = m_rankedSearch->search(
        text, SearchMode(mode), RankedSearch::kListLimit,
        correctSpelling ? RankedSearch::Spelling::Correct : RankedSearch::Spelling::AsTyped);
    // Describes the latest search only, so it is fetched before another one can run.
    const QString corrected = m_rankedSearch->lastCorrection();
    auto *results = new QObjectList(m_rankedSearch->materialize(hits));
    handOverResults(results);
    // Both texts are filled or both empty: "tommorow" searched as "tomorrow" sends ("tomorrow",
    // "tommorow"), while an uncorrected search sends two empty strings and clears the earlier
    // line.
    announceCorrection(corrected, corrected.isEmpty() ? QString() : text);
    setSearchInProgress(false);
}

// Every kind of query without the ranked search: characters, tone marks,
// tone digits and CL: go to the Chinese statements; other text to English,
// then (Auto, nothing found) to pinyin, so "nihao" still finds 你好.
void DictDb::plainSearch(const QString &text, int searchMode)
{
    const SearchMode mode = SearchMode(searchMode);
    // An explicit mode decides alone; the text is examined only in Auto. The "CL:" test ignores
    // leading spaces and is case-sensitive.
    const bool chinese = mode == SearchMode::Chinese
                         || (mode == SearchMode::Auto
                             && (text.contains(m_cjkPattern) || text.contains(m_toneMarkPattern)
                                 || text.contains(m_toneDigitPattern)
                                 || text.trimmed().startsWith(QLatin1String("CL:"))));
    setSearchInProgress(true);
    auto *results = new QObjectList;
    if (chinese)
        collectChinese(text, results);
    else
        collectEnglish(text, results);
    // The list is empty at this point, so English and pinyin matches never mix. In English mode an
    // empty answer stays empty.
    if (!chinese && mode == SearchMode::Auto && results->isEmpty())
        collectChinese(text, results);
    handOverResults(results);
    setSearchInProgress(false);
}

void DictDb::announceCorrection(const QString &corrected, const QString &typed)
{
    emit searchCorrected(corrected, typed);
    // Queued like the hand-over, so the line changes with its list.
    DictDbStatus *status = &m_status;
    QMetaObject::invokeMethod(status, [status, corrected, typed] {
        // Compared inside the queued call because the mirror's fields belong to its own thread.
        // The engine's signal goes out after every search, the mirror's only when a text really
        // changes.
        if (status->m_correctedQuery == corrected && status->m_typedQuery == typed)
            return;
        status->m_correctedQuery = corrected;
        status->m_typedQuery = typed;
        emit status->correctionChanged();
    }, Qt::QueuedConnection);
}

void DictDb::onBestMatchAsync(QString text, int mode)
{
    if (queuedFromOtherThread([this, text, mode] { onBestMatchAsync(text, mode); }))
        return;
    const std::optional<SearchHit> best = m_rankedSearch->bestMatch(text, SearchMode(mode));
    // The text goes back with the key, so a listener with several questions pending can tell which
    // one is answered.
    emit bestMatchFound(text, best ? best->wordsKey : -1);
}

// The lambda may hold references to the caller's locals because the caller waits until it has run.
// That wait includes the requests already queued.
int DictDb::bestMatchKey(const QString &text, int mode)
{
    int key = -1;
    auto find = [this, &text, mode, &key] {
        const std::optional<SearchHit> best = m_rankedSearch->bestMatch(text, SearchMode(mode));
        key = best ? best->wordsKey : -1;
    };
    // On the engine's own thread a blocking queued call would wait for itself forever, so the
    // search is called directly.
    if (QThread::currentThread() == thread())
        find();
    else
        QMetaObject::invokeMethod(this, find, Qt::BlockingQueuedConnection);
    return key;
}

// When no row has this key, the method returns before any signal, and the page keeps what it
// showed.
void DictDb::onRequestDetailsAsync(int wordsKey)
{
    if (queuedFromOtherThread([this, wordsKey] { onRequestDetailsAsync(wordsKey); }))
        return;

    sqlite3_bind_int(m_rowidStmt, 1, wordsKey);
    const int rc = sqlite3_step(m_rowidStmt);
    if (rc != SQLITE_ROW) {
        qDebug() << "onRequestDetailsAsync error, got " << rc;
        sqlite3_reset(m_rowidStmt);
        return;
    }
    const QString traditional = columnText(m_rowidStmt, 1);
    const QString pinyin = columnText(m_rowidStmt, 3);
    const QString english = columnText(m_rowidStmt, 6);
    const QString alsoWritten = columnText(m_rowidStmt, 7);
    const QString alsoPronounced = columnText(m_rowidStmt, 8);
    const QString classifiers = columnText(m_rowidStmt, 9);
    const QString toneNums = columnText(m_rowidStmt, 10);
    // Reset follows the last column read, since a reset statement has no current row.
    sqlite3_reset(m_rowidStmt);

    // Everything is looked up before anything is handed over: the scene's
    // thread then wakes once for the whole answer rather than once per
    // signal, and the page changes once. The signals keep their order.
    const QString measureWords = classifiersPayload(classifiers);
    // Empty when syllables and characters don't pair up. The other two answers are still sent, and
    // the character list stays as it was.
    const std::optional<QObjectList> components = componentRecords(traditional, pinyin, toneNums);
    sendExtraInfo(wordsKey, english, alsoWritten, alsoPronounced);
    emit classifiersChanged(QVariant(measureWords));
    if (components)
        handOverComponentCharacters(*components);
}

void DictDb::sendExtraInfo(int wordsKey, const QString &english, const QString &alsoWritten,
                           const QString &alsoPronounced)
{
    emit extraInfoChanged(QVariant(buildExtraInfoPayload(wordsKey, english, alsoWritten,
                                                         alsoPronounced, m_inlineChinesePattern)));
}

// Looks up each comma-separated measure word in the traditional column and lets ClassifierChoice
// pick among its rows. offer() decides whether to read on: the loop ends when it returns false or
// the rows run out.
QString DictDb::classifiersPayload(const QString &classifiers)
{
    QList<ClassifierItem> items;
    const QStringList measureWords = classifiers.split(QLatin1Char(','));
    for (const QString &measureWord : measureWords) {
        bindText(m_traditionalStmt, 1, measureWord);
        ClassifierChoice choice;
        while (sqlite3_step(m_traditionalStmt) == SQLITE_ROW
               && choice.offer({measureWord, columnText(m_traditionalStmt, 2), columnText(m_traditionalStmt, 3),
                                columnText(m_traditionalStmt, 10), columnText(m_traditionalStmt, 6)})) {
        }
        const ClassifierItem item = choice.chosen();
        // A measure word for which no English text was found is left out of the payload.
        if (!item.english.isEmpty())
            items.append(item);
        // Needed in each round, as the loop may stop with rows left and the next round binds
        // again.
        sqlite3_reset(m_traditionalStmt);
    }
    return buildClassifiersPayload(items);
}

// Each row overwrites the one before, so without a match the last one read remains, and with no
// rows all fields are empty. For the syllable "háng", a row read "xíng" is passed over and a
// following "háng" ends the loop. The toneless comparison lets a syllable written without a tone
// mark match too.
DictDb::CharacterRow DictDb::matchCharacterRow(const QString &character, const QString &syllable)
{
    bindText(m_characterStmt, 1, character);
    CharacterRow row;
    while (sqlite3_step(m_characterStmt) == SQLITE_ROW) {
        row.english = columnText(m_characterStmt, 0);
        row.simplified = columnText(m_characterStmt, 1);
        row.pinyin = columnText(m_characterStmt, 2);
        const QString toneless = columnText(m_characterStmt, 3);
        // First reading that matches the syllable, skipping surnames and abbreviations.
        if (!row.english.startsWith(QLatin1String("surname"))
            && !row.english.contains(QLatin1String("abbr."))
            && (syllable == row.pinyin || syllable == toneless))
            break;
    }
    sqlite3_reset(m_characterStmt);
    return row;
}

// Same lookup and hand-over as in onRequestDetailsAsync(), for callers that already have the
// texts.
void DictDb::sendComponentCharacters(QString characters, QString pinyin, QString toneNums)
{
    if (queuedFromOtherThread([this, characters, pinyin, toneNums] {
            sendComponentCharacters(characters, pinyin, toneNums);
        }))
        return;
    const std::optional<QObjectList> records = componentRecords(characters, pinyin, toneNums);
    if (records)
        handOverComponentCharacters(*records);
}

std::optional<QObjectList> DictDb::componentRecords(const QString &characters, const QString &pinyin,
                                                    const QString &toneNums)
{
    // Lowercased so that a capitalized name still matches the readings of its characters. 你好 with
    // "nǐ hǎo" and "3,3" gives two characters, two syllables and two tones, paired by position.
    const QStringList syllables = pinyin.toLower().split(QLatin1Char(' '));
    const QStringList tones = toneNums.split(QLatin1Char(','));
    const int n = int(characters.size());
    if (n != syllables.size()) {
        qDebug() << "Error, pinyin has " << syllables.size() << " characters!";
        return std::nullopt;
    }

    QObjectList records;
    records.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString character = characters.mid(i, 1);
        const QString &syllable = syllables.at(i);
        // Fewer tone entries than characters: the rest have no tone.
        const QString tone = i < tones.size() ? tones.at(i) : QString();

        const CharacterRow row = matchCharacterRow(character, syllable);
        // A character without a row of its own still gets a record, shown in the form it was asked
        // for.
        const QString simplified = row.simplified.isEmpty() ? character : row.simplified;
        records.append(m_recordPool.take(row.english, simplified, character, syllable, tone));
    }
    return records;
}

void DictDb::handOverComponentCharacters(const QObjectList &records)
{
    // The signals go out step by step as ever; the model and the flag's
    // mirror on the GUI thread take the same steps in one queued call, since
    // every event posted to another thread wakes it, which costs more than
    // a step.
    m_updatingCharacterComponents = true;
    emit updatingCharacterComponentsChanged();
    emit clearAndDeleteComponentCharacters();
    QThread *target = m_componentCharactersModel.thread();
    // Each record changes thread before it is announced, so no receiver gets one that still lives
    // on the worker.
    for (QObject *record : records) {
        record->moveToThread(target);
        emit appendComponentCharacters(record);
    }
    m_updatingCharacterComponents = false;
    emit updatingCharacterComponentsChanged();

    // The lambda works on copied pointers and a copied list, because it runs after this method has
    // returned. Its context is the model, so the destructor's delivery for that model still hands
    // the records over.
    QObjectListModel *model = &m_componentCharactersModel;
    DictDbStatus *status = &m_status;
    QMetaObject::invokeMethod(model, [model, status, records] {
        status->m_updatingCharacterComponents = true;
        emit status->updatingCharacterComponentsChanged();
        // Called directly, as the lambda already runs on the model's thread; clearing and
        // appending therefore finish between the two flag changes.
        model->onClearAndDeleteAsync();
        for (QObject *record : records)
            model->onAppendAsync(record);
        status->m_updatingCharacterComponents = false;
        emit status->updatingCharacterComponentsChanged();
    }, Qt::QueuedConnection);

    // Tops up what take() used, in a later event, so the next request finds records ready.
    if (!m_recordPool.full())
        refillRecordPoolSoon();
}
