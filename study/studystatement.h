/*
 * Wraps SQLite prepared statements for the study store and turns card rows into StudyCard values.
 * A caller builds a Statement from a connection and SQL, binds parameters, then steps it with
 * row() to read or done() to write, and the destructor releases it. Queries that select
 * kCardColumns first can pass each row to readCard(), which reads by position, so the column list,
 * its count and readCard() have to change together.
 */
#ifndef STUDYSTATEMENT_H
#define STUDYSTATEMENT_H

#include <QString>

#include <sqlite3.h>

#include "sqlitetext.h"
#include "studystore.h"

namespace studysql {

// The card columns every card query reads, in readCard()'s order; `c.` is
// the cards table in queries that join another.
inline constexpr char kCardColumns[] =
    "c.id, c.kind, c.words_key, c.traditional, c.simplified, c.pinyin, c.tone_nums, c.english, "
    "c.due, c.stability, c.difficulty, c.elapsed_days, c.scheduled_days, c.reps, c.lapses, "
    "c.learning_steps, c.state, c.last_review";
// Columns a query adds after kCardColumns therefore start at index 18.
inline constexpr int kCardColumnCount = 18;

// One prepared statement for one call; finalized when it goes out of scope.
class Statement
{
public:
    // With a null connection or SQL that does not compile, m_stmt stays null, ok() is false, and
    // row() and done() return false.
    Statement(sqlite3 *db, const char *sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    // Parameters are numbered from 1, whereas the columns read below are numbered from 0.
    Statement &bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); return *this; }
    Statement &bind(int i, int v) { sqlite3_bind_int(m_stmt, i, v); return *this; }
    Statement &bind(int i, double v) { sqlite3_bind_double(m_stmt, i, v); return *this; }
    Statement &bind(int i, const QString &v) { bindText(m_stmt, i, v); return *this; }
    // False means the end of the rows or an error alike.
    bool row() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    // Needed before binding again for another run; it keeps the earlier bindings.
    void reset() { sqlite3_reset(m_stmt); }
    bool done() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_DONE; }
    int integer(int c) const { return sqlite3_column_int(m_stmt, c); }
    std::int64_t int64(int c) const { return sqlite3_column_int64(m_stmt, c); }
    double real(int c) const { return sqlite3_column_double(m_stmt, c); }
    QString text(int c) const { return columnText(m_stmt, c); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

inline CardKind cardKind(int stored)
{
    switch (stored) {
    case 1: return CardKind::Recall;
    case 2: return CardKind::Tones;
    // Stored 0 and any unknown number both become Recognition.
    default: return CardKind::Recognition;
    }
}

// A card from a row that starts with kCardColumns.
inline StudyCard readCard(const Statement &s)
{
    StudyCard card;
    card.id = s.int64(0);
    card.kind = cardKind(s.integer(1));
    // The order follows the fields of StudyWord: key, traditional, simplified, pinyin, tone
    // numbers, English.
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
    // A stored number outside 0 to 3, such as 7, becomes New instead of an enum value that no
    // switch handles.
    f.state = state >= 0 && state <= 3 ? fsrs::State(state) : fsrs::State::New;
    f.lastReview = s.int64(17);
    return card;
}

} // namespace studysql

#endif // STUDYSTATEMENT_H
