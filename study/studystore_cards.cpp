// The card browser's edits, the tone drill's cards and answers, and the
// study settings: the parts of StudyStore added after the first two tables.
#include "studystore.h"

#include <QByteArray>

#include <algorithm>

#include "studystatement.h"
#include "tonedrill.h"

using studysql::Statement;
using studysql::readCard;
using studysql::kCardColumns;
using studysql::kCardColumnCount;

namespace {

// Letters only, lower case, tone marks and ü's dots dropped, so "nihao",
// "Nǐ hǎo" and "ni hao" all read "nihao".
QString folded(const QString &text)
{
    // Form D splits an accented letter into its base and combining marks, and the marks are then
    // dropped: "ǐ" leaves "i". "ü" leaves "u", and "v", the usual way to type it, is turned into
    // "u" too, so "lǜ", "lv" and "lu" all read "lu". Digits are kept: "ni3" stays "ni3".
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toLower();
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing)
            out.append(c == QLatin1Char('v') ? QLatin1Char('u') : c);
    }
    return out;
}

bool matches(const StudyWord &word, const QString &query, const QString &foldedQuery)
{
    // Characters are compared as typed and English without regard to case. These run before the
    // pinyin test, which has to fold the word's reading anew for each card.
    if (word.simplified.contains(query) || word.traditional.contains(query)
        || word.english.contains(query, Qt::CaseInsensitive))
        return true;
    // A query of punctuation alone folds to nothing, and every string contains the empty string,
    // so without the first test such a query would match all cards.
    return !foldedQuery.isEmpty() && folded(word.pinyin).contains(foldedQuery);
}

// The sort order for filtered results. It must agree with the ORDER BY texts in browseAll(), or
// the list would change its order as soon as the user types a query.
bool before(const BrowsedCard &a, const BrowsedCard &b, BrowseOrder order)
{
    const fsrs::Card &x = a.card.schedule;
    const fsrs::Card &y = b.card.schedule;
    switch (order) {
    case BrowseOrder::Lapses:
        // More lapses come first. Cards with equal counts leave the switch and are ordered by due
        // time, then id.
        if (x.lapses != y.lapses)
            return x.lapses > y.lapses;
        break;
    case BrowseOrder::Added:
        return a.card.id > b.card.id; // ids grow as cards are added: newest first
    case BrowseOrder::Due:
        break;
    }
    // The id settles equal due times. That makes the order total, which matters because std::sort
    // may otherwise place equal cards in a different order each time.
    return x.due != y.due ? x.due < y.due : a.card.id < b.card.id;
}

// A card with everything restoreCards() needs, by its id (?1).
QByteArray wholeCardSql()
{
    // The three columns after the card's own are read by position in readWholeCard(), so both must
    // change together. A card may have no flags row: the LEFT JOIN still returns it, and coalesce
    // reads it as not suspended and not buried.
    return QByteArray("SELECT ") + kCardColumns
           + ", c.added, coalesce(f.suspended, 0), coalesce(f.buried_until, 0) "
             "FROM study_cards c LEFT JOIN study_card_flags f ON f.card_id = c.id WHERE c.id = ?1";
}

RemovedCard readWholeCard(const Statement &s)
{
    // Columns count from 0, so kCardColumnCount is the index of the first column after the card's
    // own, here c.added.
    return {readCard(s), s.int64(kCardColumnCount), s.integer(kCardColumnCount + 1) != 0,
            s.int64(kCardColumnCount + 2)};
}

} // namespace

// A query is tested here rather than in SQL, because the folding of pinyin is C++ code. The whole
// table is therefore read, filtered, sorted and cut, in that order.
QVector<BrowsedCard> StudyStore::browse(const QString &query, BrowseOrder order, int limit, int *matched)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return browseAll(order, limit, matched);
    const QByteArray sql = QByteArray("SELECT ") + kCardColumns
                           + ", coalesce(f.suspended, 0), coalesce(f.buried_until, 0) "
                             "FROM study_cards c LEFT JOIN study_card_flags f ON f.card_id = c.id";
    Statement s(m_db, sql.constData());
    // Folded once before the loop, since it is the same for all cards.
    const QString foldedQuery = folded(trimmed);
    QVector<BrowsedCard> cards;
    while (s.row()) {
        BrowsedCard card{readCard(s), s.integer(kCardColumnCount) != 0, s.int64(kCardColumnCount + 1)};
        if (matches(card.card.word, trimmed, foldedQuery))
            cards.append(card);
    }
    std::sort(cards.begin(), cards.end(),
              [order](const BrowsedCard &a, const BrowsedCard &b) { return before(a, b, order); });
    // Counted before the cut below, so the caller learns how many cards matched and not how many
    // are returned.
    if (matched)
        *matched = int(cards.size());
    // A negative limit means no limit, as it does for LIMIT in browseAll().
    if (limit >= 0 && cards.size() > limit)
        cards.resize(limit);
    return cards;
}

// Every card: the file sorts and stops at the limit, so a large deck's
// first screen reads only what it shows.
QVector<BrowsedCard> StudyStore::browseAll(BrowseOrder order, int limit, int *matched)
{
    // The same three orders as before(). These are fixed texts, chosen by the enum, because a
    // column list cannot be bound as a parameter.
    const char *orderBy = order == BrowseOrder::Lapses  ? "c.lapses DESC, c.due, c.id"
                          : order == BrowseOrder::Added ? "c.id DESC"
                                                        : "c.due, c.id";
    const QByteArray sql = QByteArray("SELECT ") + kCardColumns
                           + ", coalesce(f.suspended, 0), coalesce(f.buried_until, 0) "
                             "FROM study_cards c LEFT JOIN study_card_flags f ON f.card_id = c.id "
                             "ORDER BY " + orderBy + " LIMIT ?";
    Statement s(m_db, sql.constData());
    // SQLite reads a negative LIMIT as no upper bound.
    s.bind(1, limit);
    QVector<BrowsedCard> cards;
    while (s.row())
        cards.append({readCard(s), s.integer(kCardColumnCount) != 0, s.int64(kCardColumnCount + 1)});
    if (matched) {
        // LIMIT hides how many cards there are, so the total needs its own query. If that gives no
        // row, the number of cards read stands in for it.
        Statement count(m_db, "SELECT count(*) FROM study_cards");
        *matched = count.row() ? count.integer(0) : int(cards.size());
    }
    return cards;
}

// Creates the flags row if the card has none, and otherwise changes its suspended column alone, so
// a running burial is kept. Selecting from study_cards means an unknown id inserts nothing. The
// WHERE also lets SQLite's parser tell ON CONFLICT from a join's ON.
bool StudyStore::setSuspended(std::int64_t cardId, bool suspended)
{
    Statement s(m_db, "INSERT INTO study_card_flags (card_id, suspended, buried_until) "
                      "SELECT id, ?2, 0 FROM study_cards WHERE id = ?1 "
                      "ON CONFLICT (card_id) DO UPDATE SET suspended = excluded.suspended");
    // Setting the value a card already has still counts as one change, so false means that the
    // statement failed or that there is no such card.
    return s.bind(1, cardId).bind(2, suspended ? 1 : 0).done() && sqlite3_changes(m_db) == 1;
}

std::optional<RemovedCard> StudyStore::card(std::int64_t cardId)
{
    Statement read(m_db, wholeCardSql().constData());
    if (!read.bind(1, cardId).row())
        return std::nullopt;
    return readWholeCard(read);
}

// Makes the card new again and due at `now`. Its id, added time and suspended flag stay as they
// are, while a burial is lifted.
bool StudyStore::resetCard(std::int64_t cardId, std::int64_t now)
{
    // IMMEDIATE takes the write lock at once, so a busy database is met here and not halfway
    // through the changes.
    if (!m_db || !m_cards.exec("BEGIN IMMEDIATE"))
        return false;
    Statement update(m_db, "UPDATE study_cards SET due = ?2, stability = 0, difficulty = 0, "
                           "elapsed_days = 0, scheduled_days = 0, reps = 0, lapses = 0, "
                           "learning_steps = 0, state = 0, last_review = 0 WHERE id = ?1");
    Statement unbury(m_db, "UPDATE study_card_flags SET buried_until = 0 WHERE card_id = ?");
    // The change count belongs to the latest write, so it is read before unbury runs. No count is
    // asked of unbury, because a card without a flags row has nothing to lift.
    if (update.bind(1, cardId).bind(2, now).done() && sqlite3_changes(m_db) == 1
        && unbury.bind(1, cardId).done() && m_cards.exec("COMMIT"))
        return true;
    // Reached also when COMMIT itself fails, which can leave the transaction open and block the
    // next BEGIN.
    m_cards.exec("ROLLBACK");
    return false;
}

QSet<int> StudyStore::studiedWords()
{
    // A word can have several cards, one for each kind, hence DISTINCT.
    Statement s(m_db, "SELECT DISTINCT words_key FROM study_cards");
    QSet<int> words;
    while (s.row())
        words.insert(s.integer(0));
    return words;
}

QVector<std::int64_t> StudyStore::wordCardIds(int wordsKey)
{
    Statement s(m_db, "SELECT id FROM study_cards WHERE words_key = ? ORDER BY id");
    s.bind(1, wordsKey);
    QVector<std::int64_t> ids;
    while (s.row())
        ids.append(s.int64(0));
    return ids;
}

QVector<RemovedCard> StudyStore::takeWord(int wordsKey)
{
    // The ids are read before takeCards() opens its transaction. A card deleted in between gives
    // no row there and is passed over.
    return takeCards(wordCardIds(wordsKey));
}

// Deletes the cards and returns them in the form restoreCards() takes, all in one transaction. An
// empty result can mean that nothing was found or that a step failed; m_failure holds the error
// text in the second case.
QVector<RemovedCard> StudyStore::takeCards(const QVector<std::int64_t> &cardIds)
{
    m_failure.clear();
    if (!m_db || cardIds.isEmpty())
        return {};
    if (!m_cards.exec("BEGIN IMMEDIATE")) {
        m_failure = lastError();
        return {};
    }
    // Prepared once and run again for each id, which is why all three are reset at the end of each
    // round: SQLite refuses new bindings on a statement that is still running.
    Statement read(m_db, wholeCardSql().constData());
    Statement removeCard(m_db, "DELETE FROM study_cards WHERE id = ?");
    Statement removeFlags(m_db, "DELETE FROM study_card_flags WHERE card_id = ?");
    QVector<RemovedCard> removed;
    bool ok = read.ok() && removeCard.ok() && removeFlags.ok();
    for (std::int64_t id : cardIds) {
        if (!ok)
            break;
        read.bind(1, id);
        // An id that is gone, or that is listed a second time, gives no row and is skipped without
        // failing the rest.
        if (read.row()) {
            // The card has to be copied out before the next line deletes it.
            removed.append(readWholeCard(read));
            ok = removeCard.bind(1, id).done() && removeFlags.bind(1, id).done();
        }
        read.reset();
        removeCard.reset();
        removeFlags.reset();
    }
    if (ok && m_cards.exec("COMMIT"))
        return removed;
    // Read before ROLLBACK, which resets the text to "not an error".
    m_failure = lastError();
    m_cards.exec("ROLLBACK");
    return {};
}

// Puts cards back under their old ids with schedule and flags, all or none. With `replacing`, rows
// that now hold those ids are deleted first; without it, an id still in use makes the whole call
// fail. An empty list succeeds.
bool StudyStore::restoreCards(const QVector<RemovedCard> &cards, bool replacing)
{
    if (!m_db || !m_cards.exec("BEGIN IMMEDIATE"))
        return false;
    if (replacing) {
        // Deleting inside the same transaction means that a later failed insert brings the present
        // rows back as well.
        Statement removeCard(m_db, "DELETE FROM study_cards WHERE id = ?");
        Statement removeFlags(m_db, "DELETE FROM study_card_flags WHERE card_id = ?");
        for (const RemovedCard &r : cards) {
            if (!removeCard.bind(1, r.card.id).done() || !removeFlags.bind(1, r.card.id).done()) {
                m_cards.exec("ROLLBACK");
                return false;
            }
            removeCard.reset();
            removeFlags.reset();
        }
    }
    // The id is written explicitly, since flags rows refer to it and browsing by Added sorts on
    // it. The numbers ?1 to ?19 follow the column list and must stay in step with the bind calls
    // below.
    Statement card(m_db,
                   "INSERT INTO study_cards (id, words_key, kind, traditional, simplified, pinyin, "
                   "tone_nums, english, added, due, stability, difficulty, elapsed_days, "
                   "scheduled_days, reps, lapses, learning_steps, state, last_review) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
                   "?17, ?18, ?19)");
    Statement flags(m_db, "INSERT INTO study_card_flags (card_id, suspended, buried_until) "
                          "VALUES (?, ?, ?)");
    bool ok = card.ok() && flags.ok();
    for (const RemovedCard &r : cards) {
        if (!ok)
            break;
        const StudyWord &w = r.card.word;
        const fsrs::Card &f = r.card.schedule;
        card.bind(1, r.card.id).bind(2, w.wordsKey).bind(3, int(r.card.kind));
        card.bind(4, w.traditional).bind(5, w.simplified).bind(6, w.pinyin).bind(7, w.toneNums);
        card.bind(8, w.english).bind(9, r.added).bind(10, f.due).bind(11, f.stability);
        card.bind(12, f.difficulty).bind(13, f.elapsedDays).bind(14, f.scheduledDays);
        card.bind(15, f.reps).bind(16, f.lapses).bind(17, f.learningSteps).bind(18, int(f.state));
        card.bind(19, f.lastReview);
        // The word may have been added again meanwhile: then its new cards
        // stand and the insert fails, which undoes nothing by halves.
        ok = card.done();
        card.reset();
        // A card with neither flag gets no row, as reading treats a missing row the same way.
        if (ok && (r.suspended || r.buriedUntil != 0)) {
            flags.bind(1, r.card.id).bind(2, r.suspended ? 1 : 0).bind(3, r.buriedUntil);
            ok = flags.done();
            flags.reset();
        }
    }
    if (ok && m_cards.exec("COMMIT"))
        return true;
    m_cards.exec("ROLLBACK");
    return false;
}

// Returns how many tone cards were made, 0 when no word needed one, or -1 when nothing was stored.
int StudyStore::addToneCards(std::int64_t now)
{
    m_failure.clear();
    if (!m_db || !m_cards.exec("BEGIN IMMEDIATE"))
        return -1;
    // The recognition cards of words without a tone card yet, oldest first.
    const QByteArray sql = QByteArray("SELECT ") + kCardColumns
                           + " FROM study_cards c WHERE c.kind = 0 AND NOT EXISTS "
                             "(SELECT 1 FROM study_cards t WHERE t.words_key = c.words_key AND t.kind = 2) "
                             "ORDER BY c.id";
    Statement words(m_db, sql.constData());
    // ?7 fills both added and due, so a new card is due at once. The remaining zeros are the same
    // blank schedule that resetCard() writes.
    Statement insert(m_db,
                     "INSERT OR IGNORE INTO study_cards (words_key, kind, traditional, simplified, pinyin, "
                     "tone_nums, english, added, due, stability, difficulty, elapsed_days, scheduled_days, "
                     "reps, lapses, learning_steps, state, last_review) "
                     "VALUES (?1, 2, ?2, ?3, ?4, ?5, ?6, ?7, ?7, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    // A word whose card was rated this study day has its other cards buried
    // until the day ends: its new tone card is born buried as long.
    Statement bury(m_db, "INSERT INTO study_card_flags (card_id, suspended, buried_until) "
                         "SELECT ?1, 0, max(f.buried_until) FROM study_card_flags f "
                         "JOIN study_cards c ON c.id = f.card_id WHERE c.words_key = ?2 "
                         "AND f.buried_until > ?3 HAVING count(*) > 0");
    bool ok = words.ok() && insert.ok() && bury.ok();
    int added = 0;
    // Rows are inserted into the table being walked, but they have kind 2 and the walk selects
    // kind 0, so it does not meet its own cards.
    while (ok && words.row()) {
        const StudyWord w = readCard(words).word;
        // A word with no syllable to hear ("Q", "…") has nothing to drill.
        if (tones::drillTones(w.pinyin, w.toneNums).isEmpty())
            continue;
        insert.bind(1, w.wordsKey).bind(2, w.traditional).bind(3, w.simplified).bind(4, w.pinyin);
        insert.bind(5, w.toneNums).bind(6, w.english).bind(7, now);
        ok = insert.done();
        // OR IGNORE reports success even when it skips a row. The change count tells the two
        // apart; after a skip, the last insert rowid would still be that of an earlier row.
        const bool made = ok && sqlite3_changes(m_db) == 1;
        insert.reset();
        if (made) {
            ++added;
            // With siblings buried until 500 and 900 and `now` at 600, the new card is buried
            // until 900. With none buried past `now`, max() would give one row holding NULL;
            // HAVING drops it, so nothing is inserted and the step still succeeds.
            ok = bury.bind(1, std::int64_t(sqlite3_last_insert_rowid(m_db))).bind(2, w.wordsKey)
                     .bind(3, now).done();
            bury.reset();
        }
    }
    if (ok && m_cards.exec("COMMIT"))
        return added;
    // Taken before ROLLBACK for the same reason as in takeCards().
    m_failure = lastError();
    m_cards.exec("ROLLBACK");
    return -1;
}

// Each answer adds a row and earlier ones stay, so toneAnswers() returns the full history for the
// accuracy table.
bool StudyStore::saveToneAnswer(int wordsKey, const ToneAnswer &answer, std::int64_t now)
{
    Statement s(m_db, "INSERT INTO study_tone_answers (words_key, expected, answered, answered_at) "
                      "VALUES (?, ?, ?, ?)");
    return s.bind(1, wordsKey).bind(2, answer.expected).bind(3, answer.answered).bind(4, now).done();
}

QVector<ToneAnswer> StudyStore::toneAnswers()
{
    Statement s(m_db, "SELECT expected, answered FROM study_tone_answers ORDER BY id");
    QVector<ToneAnswer> answers;
    while (s.row())
        answers.append({s.text(0), s.text(1)});
    return answers;
}

QString StudyStore::setting(const QString &key, const QString &fallback)
{
    Statement s(m_db, "SELECT value FROM study_settings WHERE key = ?");
    // The fallback is for a key with no row; a value that was stored empty is returned as it is.
    return s.bind(1, key).row() ? s.text(0) : fallback;
}

bool StudyStore::setSetting(const QString &key, const QString &value)
{
    // Relies on the key column being unique: a second save then overwrites the value instead of
    // adding a row.
    Statement s(m_db, "INSERT INTO study_settings (key, value) VALUES (?, ?) "
                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    return s.bind(1, key).bind(2, value).done();
}
