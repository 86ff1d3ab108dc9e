/*
 * Keeps the study cards, their review log, flags, tone answers and settings in SQLite tables, and
 * runs the queries and transactions over them. The constructor checks or creates the tables and
 * then takes the connection of the cards table, which the methods here share. Adding many words
 * and saving a review each run inside BEGIN IMMEDIATE and COMMIT, and roll back on failure.
 * Because a rollback wipes SQLite's own error, the text is first copied to m_failure, where
 * lastError() looks before asking the connection.
 */
#include "studystore.h"

#include <QByteArray>

#include <sqlite3.h>

#include "lockwait.h"
#include "pendingwrites.h"
#include "studystatement.h"

namespace {

// UNIQUE (words_key, kind) is what lets addWord() skip cards a word already has: its INSERT OR
// IGNORE relies on this constraint.
const char kCreateCards[] =
    "CREATE TABLE study_cards (id integer PRIMARY KEY, words_key integer NOT NULL, "
    "kind integer NOT NULL, traditional text, simplified text, pinyin text, tone_nums text, "
    "english text, added integer NOT NULL, due integer NOT NULL, stability real NOT NULL, "
    "difficulty real NOT NULL, elapsed_days integer NOT NULL, scheduled_days integer NOT NULL, "
    "reps integer NOT NULL, lapses integer NOT NULL, learning_steps integer NOT NULL, "
    "state integer NOT NULL, last_review integer NOT NULL, UNIQUE (words_key, kind));"
    "CREATE INDEX study_cards_due ON study_cards (due)";
// Names the same columns in the same order as kCreateCards; a change to one needs the same change
// in the other.
const QStringList kCardsShape = {
    "id", "words_key", "kind", "traditional", "simplified", "pinyin", "tone_nums", "english",
    "added", "due", "stability", "difficulty", "elapsed_days", "scheduled_days", "reps", "lapses",
    "learning_steps", "state", "last_review"};
// One row per rating: the state the card was in and what the rating made of it.
// The statistics read only the index (time, state before, rating).
const char kCreateReviews[] =
    "CREATE TABLE study_reviews (id integer PRIMARY KEY, card_id integer NOT NULL, "
    "rating integer NOT NULL, reviewed integer NOT NULL, state_before integer NOT NULL, "
    "elapsed_days integer NOT NULL, state integer NOT NULL, due integer NOT NULL, "
    "stability real NOT NULL, difficulty real NOT NULL, scheduled_days integer NOT NULL);"
    "CREATE INDEX study_reviews_time ON study_reviews (reviewed, state_before, rating)";
const QStringList kReviewsShape = {
    "id", "card_id", "rating", "reviewed", "state_before", "elapsed_days", "state", "due",
    "stability", "difficulty", "scheduled_days"};

// A card's flags; a card without a row is neither suspended nor buried.
const char kCreateFlags[] =
    "CREATE TABLE study_card_flags (card_id integer PRIMARY KEY, suspended integer NOT NULL, "
    "buried_until integer NOT NULL)";
const QStringList kFlagsShape = {"card_id", "suspended", "buried_until"};
const char kCreateToneAnswers[] =
    "CREATE TABLE study_tone_answers (id integer PRIMARY KEY, words_key integer NOT NULL, "
    "expected text NOT NULL, answered text NOT NULL, answered_at integer NOT NULL)";
const QStringList kToneAnswersShape = {"id", "words_key", "expected", "answered", "answered_at"};
const char kCreateSettings[] =
    "CREATE TABLE study_settings (key text PRIMARY KEY, value text NOT NULL)";
const QStringList kSettingsShape = {"key", "value"};

// The value is 86400000, the same number reviewsPerDay() writes out in its SQL; the two must stay
// equal.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

} // namespace

using studysql::Statement;
using studysql::readCard;
using studysql::kCardColumns;

StudyStore::StudyStore(const QString &settingsPath)
    : m_cards(settingsPath, QStringLiteral("study_cards"), QLatin1String(kCreateCards), kCardsShape)
{
    // The other tables are checked (and made when missing) the same way,
    // each on a connection of its own that closes at once.
    const struct { const char *name; const char *create; const QStringList &shape; } others[] = {
        {"study_reviews", kCreateReviews, kReviewsShape},
        {"study_card_flags", kCreateFlags, kFlagsShape},
        {"study_tone_answers", kCreateToneAnswers, kToneAnswersShape},
        {"study_settings", kCreateSettings, kSettingsShape},
    };
    // A table that is neither usable in the file nor replaceable in memory disables the whole
    // store, and the check at the top then ends the loop on the next round.
    for (const auto &other : others) {
        if (!m_cards.usable())
            break;
        const UserTable table(settingsPath, QLatin1String(other.name), QLatin1String(other.create),
                              other.shape);
        if (!table.usable() && !keepInMemory(other.name, other.create))
            m_cards.disable(table.reason());
    }
    // Taken only after the loop has settled whether the store stays usable.
    m_db = m_cards.handle();
}

// A file that cannot be written (read-only, or on a full disk) made before
// this table existed still shows and exports its cards: the table lives in
// memory for the session, its rows lost at the end, and the file stays as
// it was. A table of another shape in the file is not this case.
bool StudyStore::keepInMemory(const char *table, const char *createSql)
{
    // If the name is already in the file, the table was refused for another reason, such as its
    // shape, and must not be hidden behind an empty one in memory.
    Statement exists(m_cards.handle(), "SELECT 1 FROM sqlite_master WHERE name = ?");
    if (!exists.ok() || exists.bind(1, QString::fromLatin1(table)).row())
        return false;
    QByteArray sql(createSql);
    if (!sql.startsWith("CREATE TABLE "))
        return false;
    // sizeof counts the closing NUL, hence the - 1. SQLite looks up an unqualified name among the
    // temporary tables first, so the other queries work unchanged. The table must be made on the
    // cards' own connection, as no other connection can see it.
    sql.replace(0, int(sizeof("CREATE TABLE ") - 1), "CREATE TEMP TABLE ");
    return m_cards.exec(sql.constData());
}
void StudyStore::neverWaitForLocks()
{
    if (m_db)
        LockWait::neverWait(m_db);
}

// Tries to insert a recognition and a recall card and returns 0, 1 or 2. Parameter ?8 fills both
// added and due, so a new card is due at once; tone cards are not made here.
int StudyStore::addWord(const StudyWord &word, std::int64_t now)
{
    m_failure.clear();
    m_failedOnLock = false;
    Statement s(m_db,
                "INSERT OR IGNORE INTO study_cards (words_key, kind, traditional, simplified, pinyin, "
                "tone_nums, english, added, due, stability, difficulty, elapsed_days, scheduled_days, "
                "reps, lapses, learning_steps, state, last_review) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    if (!s.ok())
        return -1;
    int added = 0;
    for (int kind : {int(CardKind::Recognition), int(CardKind::Recall)}) {
        s.bind(1, word.wordsKey).bind(2, kind).bind(3, word.traditional).bind(4, word.simplified);
        s.bind(5, word.pinyin).bind(6, word.toneNums).bind(7, word.english).bind(8, now);
        // A read-only, locked or full file is a failure, never "already there".
        if (!s.done()) {
            // Tells a lock held by another program, after which a retry makes sense, from other
            // write errors.
            m_failedOnLock = PendingWrites::isBusy(sqlite3_extended_errcode(m_db));
            return -1;
        }
        // An ignored insert changes 0 rows. A word that has only its recognition card gives 0 and
        // then 1, so 1 is returned.
        added += sqlite3_changes(m_db);
        s.reset();
    }
    return added;
}

// Calls addWord() for each word inside one transaction; the first failure undoes them all. For
// three words, one with both cards, one lacking recall and one new, the cards add up to 0 + 1 + 2
// = 3 and `newWords` is 2. `newWords` is written only on success.
int StudyStore::addWords(const QVector<StudyWord> &words, std::int64_t now, int *newWords)
{
    m_failure.clear();
    // IMMEDIATE takes the write lock at the start, so a locked file is noticed before the first
    // insert.
    if (!m_db || !m_cards.exec("BEGIN IMMEDIATE")) {
        m_failure = lastError();
        return -1;
    }
    int cards = 0;
    int gained = 0;
    for (const StudyWord &word : words) {
        const int added = addWord(word, now);
        if (added < 0) {
            // Read before ROLLBACK, which resets the text to "not an error".
            m_failure = lastError();
            m_cards.exec("ROLLBACK");
            return -1;
        }
        cards += added;
        gained += added > 0 ? 1 : 0;
    }
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail, so it is
    // rolled back.
    if (!m_cards.exec("COMMIT")) {
        m_failure = lastError();
        m_cards.exec("ROLLBACK");
        return -1;
    }
    if (newWords)
        *newWords = gained;
    return cards;
}

// The kept text comes first, since the connection may by now report a later call. Without a
// connection, the reason the store is unusable is given.
QString StudyStore::lastError() const
{
    if (!m_failure.isEmpty())
        return m_failure;
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : reason();
}

bool StudyStore::hasWord(int wordsKey)
{
    Statement s(m_db, "SELECT 1 FROM study_cards WHERE words_key = ?");
    return s.bind(1, wordsKey).row();
}

bool StudyStore::removeWord(int wordsKey)
{
    // The returned cards are dropped, so this removal cannot be undone from here. A word without
    // cards is not a failure: the result is still true.
    takeWord(wordsKey);
    return !removeFailed();
}

// Counts everything in one pass; kind < 2 selects word cards and kind = 2 tone cards. A card both
// suspended and buried is counted as suspended only. The left join keeps cards without a flags
// row, whose NULL flags coalesce() turns into 0. The selected sums must stay in the field order of
// StudyCounts.
StudyCounts StudyStore::counts(std::int64_t now)
{
    m_failure.clear();
    Statement s(m_db,
                "SELECT sum(c.kind < 2), "
                "sum(c.kind < 2 AND c.due <= ?1 AND NOT coalesce(f.suspended, 0) "
                "AND coalesce(f.buried_until, 0) <= ?1), "
                "sum(c.kind < 2 AND c.state = 0), sum(c.kind < 2 AND c.state IN (1, 3)), "
                "sum(c.kind < 2 AND c.state = 2), sum(c.kind < 2 AND coalesce(f.suspended, 0)), "
                "sum(c.kind < 2 AND NOT coalesce(f.suspended, 0) AND f.buried_until > ?1), "
                "sum(c.kind = 2), "
                "sum(c.kind = 2 AND c.due <= ?1 AND NOT coalesce(f.suspended, 0) "
                "AND coalesce(f.buried_until, 0) <= ?1) "
                "FROM study_cards c LEFT JOIN study_card_flags f ON f.card_id = c.id");
    StudyCounts counts;
    // Over an empty table the sums are NULL and read as 0, but there is still a row, so `read` is
    // true; it stays false only when no row could be fetched.
    if (s.bind(1, now).row())
        counts = {s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.integer(4),
                  s.integer(5), s.integer(6), s.integer(7), s.integer(8), true};
    return counts;
}

// `kinds` is pasted into the SQL because a bound parameter holds a single value, not a list; the
// callers pass fixed literals, and it must stay that way. `until` serves as the limit for both due
// time and burial. Cards due at the same time come in id order, so the sequence is stable.
QVector<StudyCard> StudyStore::dueOfKinds(const char *kinds, std::int64_t until, int limit)
{
    const QByteArray sql = QByteArray("SELECT ") + kCardColumns
                           + " FROM study_cards c LEFT JOIN study_card_flags f ON f.card_id = c.id "
                             "WHERE c.kind IN (" + kinds + ") AND c.due <= ?1 "
                             "AND NOT coalesce(f.suspended, 0) AND coalesce(f.buried_until, 0) <= ?1 "
                             "ORDER BY c.due, c.id LIMIT ?2";
    Statement s(m_db, sql.constData());
    s.bind(1, until).bind(2, limit);
    QVector<StudyCard> cards;
    while (s.row())
        cards.append(readCard(s));
    return cards;
}

QVector<StudyCard> StudyStore::dueCards(std::int64_t until, int limit)
{
    return dueOfKinds("0, 1", until, limit);
}

QVector<StudyCard> StudyStore::dueToneCards(std::int64_t until, int limit)
{
    return dueOfKinds("2", until, limit);
}

// The flags table is not joined, so suspended and buried cards are included.
QVector<StudyCard> StudyStore::allCards()
{
    const QByteArray sql =
        QByteArray("SELECT ") + kCardColumns + " FROM study_cards c WHERE c.kind < 2 ORDER BY c.id";
    Statement s(m_db, sql.constData());
    QVector<StudyCard> cards;
    while (s.row())
        cards.append(readCard(s));
    return cards;
}

// `before` supplies the card's id, word and old state, `after` the new schedule. The update, the
// log row and the burying of the siblings succeed or fail together.
bool StudyStore::saveReview(const StudyCard &before, const fsrs::Card &after, fsrs::Rating rating,
                            std::int64_t now, std::int64_t burySiblingsUntil)
{
    m_failure.clear();
    m_failedOnLock = false;
    if (!m_db || !m_cards.exec("BEGIN IMMEDIATE")) {
        // The code is read right after the failed BEGIN, before another call on the connection can
        // replace it.
        m_failedOnLock = m_db && PendingWrites::isBusy(sqlite3_extended_errcode(m_db));
        return false;
    }
    Statement update(m_db, "UPDATE study_cards SET due = ?, stability = ?, difficulty = ?, "
                           "elapsed_days = ?, scheduled_days = ?, reps = ?, lapses = ?, "
                           "learning_steps = ?, state = ?, last_review = ? WHERE id = ?");
    update.bind(1, after.due).bind(2, after.stability).bind(3, after.difficulty);
    update.bind(4, after.elapsedDays).bind(5, after.scheduledDays).bind(6, after.reps);
    update.bind(7, after.lapses).bind(8, after.learningSteps).bind(9, int(after.state));
    update.bind(10, after.lastReview).bind(11, before.id);

    Statement log(m_db, "INSERT INTO study_reviews (card_id, rating, reviewed, state_before, "
                        "elapsed_days, state, due, stability, difficulty, scheduled_days) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Only the state is logged from `before`; elapsed days, due time and the other figures come
    // from the new schedule.
    log.bind(1, before.id).bind(2, int(rating)).bind(3, now).bind(4, int(before.schedule.state));
    log.bind(5, after.elapsedDays).bind(6, int(after.state)).bind(7, after.due);
    log.bind(8, after.stability).bind(9, after.difficulty).bind(10, after.scheduledDays);

    // A sibling stays buried until then even when it is rated again meanwhile
    // (from the drill): the later of the two times holds.
    Statement bury(m_db, "INSERT INTO study_card_flags (card_id, suspended, buried_until) "
                         "SELECT id, 0, ?1 FROM study_cards WHERE words_key = ?2 AND id <> ?3 "
                         "ON CONFLICT (card_id) DO UPDATE SET "
                         "buried_until = max(buried_until, excluded.buried_until)");
    // A sibling without a flags row gets one that is not suspended; on an existing row only
    // buried_until changes, so a suspension survives.
    bury.bind(1, burySiblingsUntil).bind(2, before.word.wordsKey).bind(3, before.id);

    // The order matters: sqlite3_changes() must be asked before the log insert replaces its count.
    // If the card has been deleted meanwhile, the update changes 0 rows and no log row is written.
    // With burySiblingsUntil at 0, the bury statement is never run.
    if (update.done() && sqlite3_changes(m_db) == 1 && log.done()
        && (burySiblingsUntil == 0 || bury.done()) && m_cards.exec("COMMIT"))
        return true;
    // Read before ROLLBACK, which resets the text to "not an error".
    m_failure = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Like the text, the error code has to be read before ROLLBACK replaces it.
    m_failedOnLock = PendingWrites::isBusy(sqlite3_extended_errcode(m_db));
    m_cards.exec("ROLLBACK");
    return false;
}

int StudyStore::reviewCount()
{
    Statement s(m_db, "SELECT count(*) FROM study_reviews");
    return s.row() ? s.integer(0) : 0;
}

// Fills one entry per day in advance, so days without reviews stay in the result with zeros. If
// `now` falls on day 100 since 1970 and `days` is 7, `first` is the start of day 94 and the
// entries run from 94 to 100.
QVector<StudyDay> StudyStore::reviewsPerDay(std::int64_t now, int days)
{
    const std::int64_t today = fsrs::utcDaysBetween(0, now) * kDayMs;
    const std::int64_t first = today - std::int64_t(days - 1) * kDayMs;
    QVector<StudyDay> result(days);
    for (int i = 0; i < days; ++i)
        result[i].dayStart = first + i * kDayMs;

    // Integer division turns the time into a day number, by which the rows are grouped. State 2 is
    // Review, and a rating above 1 is anything but Again.
    Statement s(m_db, "SELECT reviewed / 86400000, count(*), sum(state_before = 2), "
                      "sum(state_before = 2 AND rating > 1) FROM study_reviews "
                      "WHERE reviewed >= ? GROUP BY 1");
    s.bind(1, first);
    while (s.row()) {
        // With `first` on day 94, a group for day 96 goes to index 2.
        const std::int64_t index = s.int64(0) - first / kDayMs;
        // The query has no upper bound, so reviews stamped later than today, for instance after
        // the clock was set back, are dropped here instead of being written past the end.
        if (index < 0 || index >= days)
            continue;
        StudyDay &day = result[int(index)];
        day.reviews = s.integer(1);
        day.matureReviews = s.integer(2);
        day.recalled = s.integer(3);
    }
    return result;
}
