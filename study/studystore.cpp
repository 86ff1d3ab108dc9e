#include "studystore.h"

#include <QByteArray>

#include <sqlite3.h>

#include "sqlitetext.h"

namespace {

const char kCreateCards[] =
    "CREATE TABLE study_cards (id integer PRIMARY KEY, words_key integer NOT NULL, "
    "kind integer NOT NULL, traditional text, simplified text, pinyin text, tone_nums text, "
    "english text, added integer NOT NULL, due integer NOT NULL, stability real NOT NULL, "
    "difficulty real NOT NULL, elapsed_days integer NOT NULL, scheduled_days integer NOT NULL, "
    "reps integer NOT NULL, lapses integer NOT NULL, learning_steps integer NOT NULL, "
    "state integer NOT NULL, last_review integer NOT NULL, UNIQUE (words_key, kind));"
    "CREATE INDEX study_cards_due ON study_cards (due)";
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

const char kCardColumns[] =
    "id, kind, words_key, traditional, simplified, pinyin, tone_nums, english, due, stability, "
    "difficulty, elapsed_days, scheduled_days, reps, lapses, learning_steps, state, last_review";

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

// One prepared statement for one call; finalized when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement &bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); return *this; }
    Statement &bind(int i, int v) { sqlite3_bind_int(m_stmt, i, v); return *this; }
    Statement &bind(int i, double v) { sqlite3_bind_double(m_stmt, i, v); return *this; }
    Statement &bind(int i, const QString &v) { bindText(m_stmt, i, v); return *this; }
    bool row() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    void reset() { sqlite3_reset(m_stmt); }
    bool done() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_DONE; }
    int integer(int c) const { return sqlite3_column_int(m_stmt, c); }
    std::int64_t int64(int c) const { return sqlite3_column_int64(m_stmt, c); }
    double real(int c) const { return sqlite3_column_double(m_stmt, c); }
    QString text(int c) const { return columnText(m_stmt, c); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

StudyCard readCard(const Statement &s)
{
    StudyCard card;
    card.id = s.int64(0);
    card.kind = s.integer(1) == 1 ? CardKind::Recall : CardKind::Recognition;
    card.word = {s.integer(2), s.text(3), s.text(4), s.text(5), s.text(6), s.text(7)};
    fsrs::Card &f = card.schedule;
    f.due = s.int64(8);
    f.stability = s.real(9);
    f.difficulty = s.real(10);
    f.elapsedDays = s.integer(11);
    f.scheduledDays = s.integer(12);
    f.reps = s.integer(13);
    f.lapses = s.integer(14);
    f.learningSteps = s.integer(15);
    const int state = s.integer(16);
    f.state = state >= 0 && state <= 3 ? fsrs::State(state) : fsrs::State::New;
    f.lastReview = s.int64(17);
    return card;
}

} // namespace

StudyStore::StudyStore(const QString &settingsPath)
    : m_cards(settingsPath, QStringLiteral("study_cards"), QLatin1String(kCreateCards), kCardsShape)
{
    // The log is checked (and made when missing) the same way, on a
    // connection of its own that closes at once.
    if (m_cards.usable()) {
        const UserTable reviews(settingsPath, QStringLiteral("study_reviews"),
                                QLatin1String(kCreateReviews), kReviewsShape);
        if (!reviews.usable())
            m_cards.disable(reviews.reason());
    }
    m_db = m_cards.handle();
}

int StudyStore::addWord(const StudyWord &word, std::int64_t now)
{
    m_failure.clear();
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
        if (!s.done())
            return -1;
        added += sqlite3_changes(m_db);
        s.reset();
    }
    return added;
}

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
    m_failure.clear();
    Statement s(m_db, "DELETE FROM study_cards WHERE words_key = ?");
    return s.bind(1, wordsKey).done();
}

StudyCounts StudyStore::counts(std::int64_t now)
{
    m_failure.clear();
    Statement s(m_db, "SELECT count(*), sum(due <= ?1), sum(state = 0), sum(state IN (1, 3)), "
                      "sum(state = 2) FROM study_cards");
    StudyCounts counts;
    if (s.bind(1, now).row())
        counts = {s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.integer(4), true};
    return counts;
}

QVector<StudyCard> StudyStore::dueCards(std::int64_t until, int limit)
{
    const QByteArray sql = QByteArray("SELECT ") + kCardColumns
                           + " FROM study_cards WHERE due <= ? ORDER BY due, id LIMIT ?";
    Statement s(m_db, sql.constData());
    s.bind(1, until).bind(2, limit);
    QVector<StudyCard> cards;
    while (s.row())
        cards.append(readCard(s));
    return cards;
}

QVector<StudyCard> StudyStore::allCards()
{
    const QByteArray sql = QByteArray("SELECT ") + kCardColumns + " FROM study_cards ORDER BY id";
    Statement s(m_db, sql.constData());
    QVector<StudyCard> cards;
    while (s.row())
        cards.append(readCard(s));
    return cards;
}

bool StudyStore::saveReview(const StudyCard &before, const fsrs::Card &after, fsrs::Rating rating,
                            std::int64_t now)
{
    m_failure.clear();
    if (!m_db || !m_cards.exec("BEGIN IMMEDIATE"))
        return false;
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
    log.bind(1, before.id).bind(2, int(rating)).bind(3, now).bind(4, int(before.schedule.state));
    log.bind(5, after.elapsedDays).bind(6, int(after.state)).bind(7, after.due);
    log.bind(8, after.stability).bind(9, after.difficulty).bind(10, after.scheduledDays);

    if (update.done() && sqlite3_changes(m_db) == 1 && log.done() && m_cards.exec("COMMIT"))
        return true;
    // Read before ROLLBACK, which resets the text to "not an error".
    m_failure = QString::fromUtf8(sqlite3_errmsg(m_db));
    m_cards.exec("ROLLBACK");
    return false;
}

int StudyStore::reviewCount()
{
    Statement s(m_db, "SELECT count(*) FROM study_reviews");
    return s.row() ? s.integer(0) : 0;
}

QVector<StudyDay> StudyStore::reviewsPerDay(std::int64_t now, int days)
{
    const std::int64_t today = fsrs::utcDaysBetween(0, now) * kDayMs;
    const std::int64_t first = today - std::int64_t(days - 1) * kDayMs;
    QVector<StudyDay> result(days);
    for (int i = 0; i < days; ++i)
        result[i].dayStart = first + i * kDayMs;

    Statement s(m_db, "SELECT reviewed / 86400000, count(*), sum(state_before = 2), "
                      "sum(state_before = 2 AND rating > 1) FROM study_reviews "
                      "WHERE reviewed >= ? GROUP BY 1");
    s.bind(1, first);
    while (s.row()) {
        const std::int64_t index = s.int64(0) - first / kDayMs;
        if (index < 0 || index >= days)
            continue;
        StudyDay &day = result[int(index)];
        day.reviews = s.integer(1);
        day.matureReviews = s.integer(2);
        day.recalled = s.integer(3);
    }
    return result;
}
