/*
 * Builds the example-sentence tables of the dictionary database from tab-separated sentence pairs.
 * Each line is parsed into a pair, a segmenter cuts its Chinese into pieces, and SentenceReadings
 * picks a dictionary row and a reading for each piece, from which come the two pinyin lines and
 * the word index. Rows are passed about as indexes into one word list, with `ranks` parallel to
 * it, so both must stay in the same order throughout. The word costs serve twice: to segment
 * sentences and, later, to doubt a word the segmenter may have joined wrongly.
 */
#include "sentences.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "searchtext.h"
#include "segmenter.h"
#include "sentencepinyin.h"
#include "sqlwrite.h"

// Fills `pair` as it goes, so after a false return it may hold some fields of the bad line; only a
// true return sets all five.
bool parseSentenceLine(const QString &line, SentencePair *pair)
{
    QString text = line;
    // A byte order mark is no white space to trimmed(), so left here it would become part of the
    // English text.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const QStringList fields = text.split(QLatin1Char('\t'));
    if (fields.size() != 3)
        return false;
    pair->english = fields.at(0).trimmed();
    pair->chinese = fields.at(1).trimmed();
    pair->attribution = fields.at(2).trimmed();
    if (pair->english.isEmpty() || pair->chinese.isEmpty())
        return false;

    // The first number is the English sentence's, the last the Chinese one's.
    static const QRegularExpression number(QStringLiteral("#(\\d{1,9})\\b"));
    // Nine digits at most always fit an int. A longer number does not match at all, since \b fails
    // between two digits, so it is never cut short to a wrong id.
    QList<int> ids;
    for (QRegularExpressionMatchIterator it = number.globalMatch(pair->attribution); it.hasNext();)
        ids.append(it.next().captured(1).toInt());
    // One number alone cannot name both sentences. With three or more, those between the first and
    // the last are ignored.
    if (ids.size() < 2 || !pair->attribution.contains(QLatin1String("tatoeba.org")))
        return false;
    pair->englishId = ids.first();
    pair->chineseId = ids.last();
    return true;
}

// Keeps the pairs in the order of the text, which later decides which translation of a repeated
// sentence comes first. `rejected` may be null; blank lines are not counted in it.
QList<SentencePair> parseSentencePairs(const QString &text, int *rejected)
{
    QList<SentencePair> pairs;
    int bad = 0;
    // One pair is reused for all lines; what a rejected line leaves in it does no harm, as an
    // accepted line overwrites every field.
    SentencePair pair;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line == QStringLiteral("\ufeff"))
            continue;
        if (parseSentenceLine(line, &pair))
            pairs.append(pair);
        else
            ++bad;
    }
    if (rejected)
        *rejected = bad;
    return pairs;
}

namespace {

// True for an empty piece as well, so entryAt looks up no word for it.
bool isPunctuation(const QString &piece)
{
    return std::all_of(piece.cbegin(), piece.cend(), [](QChar c) {
        return c.isPunct() || c.isSpace() || c.isSymbol();
    });
}

// Tests UTF-16 units, not characters: both halves of a surrogate pair pass, which lets in the
// rarer characters beyond U+FFFF. Unlike isPunctuation, an empty piece fails.
bool isHanPiece(const QString &piece)
{
    return !piece.isEmpty() && std::all_of(piece.cbegin(), piece.cend(), [](QChar c) {
        return c.isSurrogate() || (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff)
               || (c.unicode() >= 0xf900 && c.unicode() <= 0xfaff);
    });
}

// A character beyond U+FFFF takes two UTF-16 units, so size 2 counts as one character when the
// first unit is a high surrogate.
bool isOneCharacter(const QString &text)
{
    return text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
}

// Numbers and demonstratives a measure word follows (一只, 两行, 这张, 每条, 几本).
bool endsWithCounter(const QString &piece)
{
    // Only the last character counts, so 二十 and "25" qualify as well as 这. Simplified and
    // traditional text share the characters listed here.
    static const QString counters = QStringLiteral("一二三四五六七八九十两几这那每哪半百千万零");
    return !piece.isEmpty() && (counters.contains(piece.back()) || piece.back().isDigit());
}

} // namespace

namespace {

double total(const QHash<QString, double> &counts)
{
    double sum = 0;
    for (double count : counts)
        sum += count;
    return sum;
}

bool isHan(QChar c)
{
    return c.isSurrogate() || (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff)
           || (c.unicode() >= 0xf900 && c.unicode() <= 0xfaff);
}

// What each piece of a split costs on top of its frequency.
constexpr double kPieceCost = 4.0;

// Latin letters, digits and the spaces between them: one piece, not one per character.
bool joinsRun(const QString &piece)
{
    return piece.size() == 1 && !isHan(piece.at(0)) && (piece.at(0).isLetterOrNumber()
                                                         || piece.at(0) == QLatin1Char(' '));
}

} // namespace

// Gives a cost to each written form a sentence may contain: simplified, traditional and merged.
// The added kPieceCost is charged once per piece, so a word kept whole carries it once and the
// same word cut in two carries it twice.
FormCosts formCosts(const QList<WordRow> &rows, const QHash<QString, double> &movie,
                    const QHash<QString, double> &book)
{
    // Each source as a share of its own total, the larger share winning: the
    // book list misses some spoken words (真的) that the subtitles have.
    const double movieTotal = std::max(1.0, total(movie));
    // At least 1, so an empty list gives shares of 0 instead of a division by zero.
    const double bookTotal = std::max(1.0, total(book));
    FormCosts costs;
    for (const WordRow &row : rows) {
        for (const QString &form : QStringList{row.simplified, row.traditional} + row.mergedForms) {
            if (costs.contains(form))
                continue;
            // A word counted 50 times in a million subtitle words and 10 times in a million book
            // words has shares 0.00005 and 0.00001; the larger goes on as 50000 in 1e9. A form in
            // neither list has share 0 but still gets an entry, so it remains a known word.
            const double share = std::max(movie.value(form) / movieTotal, book.value(form) / bookTotal);
            // Every piece costs a little more than its share says, so that a
            // common word (你好) is not split into two commoner ones (你 好).
            costs.insert(form, costFromFrequency(share * 1e9, 1e9) + kPieceCost);
        }
    }
    return costs;
}

Segmenter dictionarySegmenter(const QList<WordRow> &rows, const QHash<QString, double> &movie,
                              const QHash<QString, double> &book)
{
    // Held by a shared pointer because the returned function outlives this call and may be copied;
    // every copy reads the same table.
    auto costs = std::make_shared<FormCosts>(formCosts(rows, movie, book));
    return [costs](const QString &sentence) {
        // -1 marks a text that is no dictionary form; real costs must therefore never be negative.
        const WordCost cost = [&costs](QStringView word) { return costs->value(word.toString(), -1.0); };
        QStringList pieces;
        bool lastJoins = false;
        for (const Segment &segment : segmentText(sentence, cost)) {
            const QString piece = sentence.mid(segment.start, segment.length);
            // Only unknown single characters join, so the letters of "Tom" become one piece, while
            // a letter or digit that is a dictionary word itself stays apart and ends the run.
            const bool joins = !segment.known && joinsRun(piece);
            if (joins && lastJoins)
                pieces.last() += piece;
            else
                pieces.append(piece);
            // Set for each piece, known or not, so that a Chinese word between two Latin runs
            // keeps them separate.
            lastJoins = joins;
        }
        return pieces;
    };
}

// Wraps a segmenter so that a sentence seen before is not cut again. Copies of the returned
// function share one table that only grows and has no lock, so they must not run in several
// threads at once.
Segmenter rememberingSegmenter(const Segmenter &segment)
{
    auto known = std::make_shared<QHash<QString, QStringList>>();
    return [segment, known](const QString &sentence) {
        auto it = known->constFind(sentence);
        if (it == known->constEnd())
            it = known->insert(sentence, segment(sentence));
        return *it;
    };
}

namespace {

// Lower-case English words of three letters or more, the usual little words left out.
QSet<QString> englishWordSet(const QString &text)
{
    // Words too frequent in translations or in dictionary wording to tell one reading from
    // another; a chance match on one of them would count as evidence in readingFromTranslation.
    static const QSet<QString> ignored = [] {
        QSet<QString> set;
        for (const char *word : {"the", "and", "for", "with", "sth", "someone", "used", "form", "bound",
                                 "classifier", "one", "etc", "also", "see", "variant", "old", "literary",
                                 "dialect", "surname", "name", "taiwan", "things", "kind", "make", "made",
                                 "have", "has", "get", "put", "take", "all", "not", "any", "some", "its",
                                 "his", "her", "into", "out", "off", "about", "more", "most", "very", "such",
                                 "are", "was", "were", "been", "there", "here", "what", "which", "who",
                                 "when", "where", "how", "you", "they", "them", "this", "that", "from",
                                 "can", "will", "would", "should", "could", "just", "now", "then", "than",
                                 "abbr", "coll", "fig", "onom", "archaic", "used", "tom", "mary"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    QSet<QString> words;
    static const QRegularExpression nonLetters(QStringLiteral("[^a-z]+"));
    // Anything but a to z separates words, so "don't" yields "don" and "t", of which only "don" is
    // long enough to keep.
    for (const QString &word : text.toLower().split(nonLetters, Qt::SkipEmptyParts)) {
        if (word.size() >= 3 && !ignored.contains(word))
            words.insert(word);
    }
    return words;
}

// "long" matches "longer", "count" matches "counted": the same stem, roughly.
bool sameStem(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const int shorter = int(std::min(a.size(), b.size()));
    // The shorter word must be the whole beginning of the longer, with at least four letters and
    // at most three more after it: "long" and "longer" share 4 and differ by 2, so they match;
    // "car" and "cart" do not, as three letters prove too little.
    return shorter >= 4 && a.left(shorter) == b.left(shorter) && std::max(a.size(), b.size()) - shorter <= 3;
}

} // namespace

// Builds all lookups once, so that entryAt only reads them. `ranks` needs an item for every row, a
// lower rank being the better one; `costs` may be empty, which turns off the check in
// mayBeTwoWords.
SentenceReadings::SentenceReadings(const QList<WordRow> &rows, const QList<int> &ranks,
                                   const FormCosts &costs)
    : m_rows(rows), m_costs(costs)
{
    // The tier decides before the rank: 0 for a plain word, 1 for a proper noun, 2 for an entry
    // that only refers to others, 3 for both. A surname of rank 5 thus loses to a plain word of
    // rank 900.
    auto better = [&](int a, int b) {
        const int tierA = (rows.at(a).onlyReferences ? 2 : 0) + (rows.at(a).properNoun ? 1 : 0);
        const int tierB = (rows.at(b).onlyReferences ? 2 : 0) + (rows.at(b).properNoun ? 1 : 0);
        if (tierA != tierB)
            return tierA < tierB;
        return ranks.at(a) < ranks.at(b);
    };
    // Keeps the best row for a form; on a tie the row met first stays.
    auto keep = [&](QHash<QString, int> &index, const QString &form, int row) {
        auto it = index.find(form);
        if (it == index.end())
            index.insert(form, row);
        else if (better(row, *it))
            *it = row;
    };
    for (int i = 0; i < rows.size(); ++i) {
        const WordRow &row = rows.at(i);
        keep(m_bySimplified, row.simplified, i);
        keep(m_byTraditional, row.traditional, i);
        for (const QString &form : row.mergedForms)
            keep(m_byTraditional, form, i);
        // Names and mere references can still be found by their form above, but never count as a
        // reading to choose between. A word with no other rows has a reading count of 0.
        if (row.properNoun || row.onlyReferences)
            continue;
        m_readings[row.simplified].append(i);
        // A single character with a classifier of its own is taken as a countable noun, which
        // mayBeTwoWords looks for after a word.
        if (isOneCharacter(row.simplified) && !row.classifiers.isEmpty())
            m_nouns.insert(row.simplified);
        if (row.english.contains(QLatin1String("classifier for")))
            m_measureWord.insert(i, true);
    }
    // One entry per reading, commonest first.
    for (auto it = m_readings.begin(); it != m_readings.end(); ++it) {
        QList<int> &entries = *it;
        // From here on the first entry of each list is the commonest, which entryAt relies on when
        // it calls first().
        std::stable_sort(entries.begin(), entries.end(), better);
        QStringList seen;
        for (int i : std::as_const(entries)) {
            // Compared in lower case, so entries whose pinyin differs only in capitals count as
            // one reading.
            const QString reading = rows.at(i).pinyin.toLower();
            if (!seen.contains(reading))
                seen.append(reading);
        }
        m_readingCount.insert(it.key(), int(seen.size()));
    }
    for (auto it = m_readings.cbegin(); it != m_readings.cend(); ++it) {
        // Keywords are needed only where there is a choice; words with one reading never reach
        // readingFromTranslation.
        if (m_readingCount.value(it.key()) < 2)
            continue;
        for (int entry : *it) {
            // Senses of its own only: what a reference points to is another word's.
            QString senses = rows.at(entry).english;
            senses.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]")));
            m_keywords.insert(entry, englishWordSet(senses));
        }
    }
    // A character of one reading that is also a measure word is dropped from the nouns, so it
    // raises no doubt about the word before it. This needs the finished reading counts, hence a
    // pass of its own.
    for (int i = 0; i < rows.size(); ++i) {
        if (m_measureWord.contains(i) && m_nouns.contains(rows.at(i).simplified)
            && m_readingCount.value(rows.at(i).simplified) < 2)
            m_nouns.remove(rows.at(i).simplified);
    }
}

// The one reading whose senses the translation speaks of, or -1.
int SentenceReadings::readingFromTranslation(const QList<int> &entries, const QString &english) const
{
    if (english.isEmpty())
        return -1;
    const QSet<QString> said = englishWordSet(english);
    int found = -1;
    QString foundReading;
    for (int entry : entries) {
        const QString reading = m_rows.at(entry).pinyin.toLower();
        // Another entry with the reading already found cannot contradict it, so it is skipped; as
        // the entries come commonest first, the commonest matching one is kept.
        if (found >= 0 && reading == foundReading)
            continue;
        const QSet<QString> &keywords = m_keywords[entry];
        const bool hit = std::any_of(keywords.cbegin(), keywords.cend(), [&](const QString &keyword) {
            return std::any_of(said.cbegin(), said.cend(),
                               [&](const QString &word) { return sameStem(word, keyword); });
        });
        if (!hit)
            continue;
        if (found >= 0)
            return -1; // two readings fit: no safe choice
        found = entry;
        foundReading = reading;
    }
    return found;
}

// 看过 "have seen": an aspect marker follows a verb (a word whose commonest sense is "to ...").
bool SentenceReadings::afterVerb(const QStringList &pieces, int i) const
{
    if (i == 0)
        return false;
    // Looks the word up as simplified first, then as traditional; -1 means it is in neither index.
    const int previous = m_bySimplified.value(pieces.at(i - 1), m_byTraditional.value(pieces.at(i - 1), -1));
    return previous >= 0 && m_rows.at(previous).english.startsWith(QLatin1String("to "));
}

// 我得, 你们得: the word before is a personal pronoun.
bool SentenceReadings::afterPronoun(const QStringList &pieces, int i) const
{
    // Both scripts are listed because the pieces are the sentence's own text, not dictionary
    // headwords.
    static const QSet<QString> pronouns = [] {
        QSet<QString> set;
        for (const char *pronoun : {"我", "你", "您", "他", "她", "它", "我们", "你们", "他们", "她们", "它们",
                                    "咱", "咱们", "大家", "我們", "你們", "他們", "她們", "它們", "咱們"})
            set.insert(QString::fromUtf8(pronoun));
        return set;
    }();
    return i > 0 && pronouns.contains(pieces.at(i - 1));
}

bool SentenceReadings::afterCounter(const QStringList &pieces, int i) const
{
    return i > 0 && endsWithCounter(pieces.at(i - 1));
}

// 你好 before 梦: 好 may as well belong to the noun (好梦 "sweet dreams").
// Only where the word costs the segmenter little less than its two
// characters apart, so a word that hardly splits (喜欢) is never doubted.
bool SentenceReadings::mayBeTwoWords(const QStringList &pieces, int i) const
{
    const QString &word = pieces.at(i);
    // Size 2 could also be one character beyond U+FFFF; its halves have no cost of their own, so
    // the last test then fails.
    if (m_costs.isEmpty() || word.size() != 2 || !isHanPiece(word) || i + 1 >= pieces.size())
        return false;
    const QString &next = pieces.at(i + 1);
    if (!isOneCharacter(next) || !m_nouns.contains(next))
        return false;
    // Costs from formCosts each include kPieceCost, so the two characters apart carry 4.0 more
    // than the word. The limit is thus met only when their frequency costs together are below the
    // word's: with 3 and 3.5 against 7, the totals are 7 + 7.5 - 11 = 3.5, and the word is
    // doubted.
    constexpr double kCloseSplit = 4.0;
    const double whole = m_costs.value(word, -1);
    const double first = m_costs.value(word.left(1), -1);
    const double second = m_costs.value(word.mid(1), -1);
    return whole >= 0 && first >= 0 && second >= 0 && first + second - whole < kCloseSplit;
}

// Returns the row for piece `i`, or -1 if it is no dictionary word. A row with an empty `reading`
// means the word is known but its reading is in doubt: callers may show the row's pinyin but must
// not file the sentence under it.
int SentenceReadings::entryAt(const QStringList &pieces, int i, const QString &english,
                              QString *reading) const
{
    const QString &piece = pieces.at(i);
    reading->clear();
    if (isPunctuation(piece))
        return -1;
    int row = m_bySimplified.value(piece, -1);
    if (row < 0)
        row = m_byTraditional.value(piece, -1);
    if (row < 0)
        return -1;
    // Readings are kept by simplified form, so a traditional piece reaches the same list through
    // its row.
    const QList<int> readings = m_readings.value(m_rows.at(row).simplified);
    // A count of 0 belongs to a word with only names or references; its list is empty, so first()
    // must not be reached for it.
    if (m_readingCount.value(m_rows.at(row).simplified) < 2) {
        *reading = m_rows.at(row).pinyin;
    } else {
        // The commonest reading unless the context shows another one safely.
        // A particle's sense never shows in a translation, so words there
        // prove nothing against it (懂了 "I understand" is le, not liǎo).
        const QString &commonest = m_rows.at(readings.first()).english;
        const bool particle = commonest.contains(QLatin1String("particle"))
                              || commonest.contains(QLatin1String("marker"));
        // A particle the dictionary says is "used after a verb" (得 de) is
        // not what follows a pronoun (我得走了 "I have to go": děi): there the
        // translation picks among the other readings, and with no pick the
        // sentence is filed under none of them.
        if (particle && commonest.contains(QLatin1String("used after a verb")) && afterPronoun(pieces, i)) {
            const QString ruledOut = m_rows.at(readings.first()).pinyin.toLower();
            QList<int> others;
            for (int candidate : readings) {
                if (m_rows.at(candidate).pinyin.toLower() != ruledOut)
                    others.append(candidate);
            }
            // `others` cannot be empty, as there are at least two different readings and only one
            // was removed. Without a pick its commonest entry gives the pinyin, while `reading`
            // stays empty.
            const int chosen = readingFromTranslation(others, english);
            row = chosen >= 0 ? chosen : others.value(0, readings.first());
            if (chosen >= 0)
                *reading = m_rows.at(row).pinyin;
            return row;
        }
        // The clues are tried from strongest to weakest, each only if those before it chose
        // nothing: the translation, a verb before, a counter before, and last the commonest
        // reading.
        int chosen = particle ? -1 : readingFromTranslation(readings, english);
        if (chosen < 0 && afterVerb(pieces, i)) {
            const auto marker = std::find_if(readings.cbegin(), readings.cend(), [&](int candidate) {
                return m_rows.at(candidate).english.contains(QLatin1String("action marker"));
            });
            chosen = marker == readings.cend() ? -1 : *marker;
        }
        // In 一只 the 一 before makes the entry with "classifier for" win. The entries are sorted, so
        // the commonest measure word is taken if there are several.
        if (chosen < 0 && afterCounter(pieces, i)) {
            const auto measure = std::find_if(readings.cbegin(), readings.cend(),
                                              [&](int candidate) { return m_measureWord.contains(candidate); });
            chosen = measure == readings.cend() ? -1 : *measure;
        }
        row = chosen >= 0 ? chosen : readings.first();
        *reading = m_rows.at(row).pinyin;
    }
    // Comes last so that it overrides any choice above; the row is still returned for the pinyin
    // lines.
    if (mayBeTwoWords(pieces, i))
        reading->clear();
    return row;
}

namespace {

// Each piece's reading where it is a word, the sentence's own text elsewhere.
QList<PinyinPiece> pinyinPieces(const QStringList &pieces, const QString &english,
                                const SentenceReadings &readings, const QList<WordRow> &rows)
{
    QList<PinyinPiece> pinyin;
    for (int i = 0; i < pieces.size(); ++i) {
        QString reading;
        const int row = readings.entryAt(pieces, i, english, &reading);
        // A doubtful reading still needs pinyin in the line, so the row's own stands in for an
        // empty one.
        if (row >= 0)
            pinyin.append({reading.isEmpty() ? rows.at(row).pinyin : reading, true});
        else
            pinyin.append({pieces.at(i), false});
    }
    return pinyin;
}

// Syllable by syllable: the pieces' readings, the other pieces as they
// are; a space between two pieces unless the second is punctuation.
QString spacedSentencePinyin(const QList<PinyinPiece> &pieces)
{
    QString pinyin;
    for (const PinyinPiece &piece : pieces) {
        // Unlike the textbook line, this one leaves punctuation in the sentence's own form: 我喜欢。
        // gives the syllables apart, with 。 directly after the last.
        if (!pinyin.isEmpty() && (piece.isReading || !isPunctuation(piece.text)))
            pinyin += QLatin1Char(' ');
        pinyin += piece.isReading ? piece.text : piece.text.trimmed();
    }
    return pinyin;
}

} // namespace

// Creates and fills the three tables, which must not exist yet. It opens no transaction itself,
// and a false return can leave the tables partly filled, so the caller has to discard or roll back
// the result.
bool writeSentenceTables(sqlite3 *db, const QList<SentencePair> &pairs, const QList<WordRow> &rows,
                         const QList<int> &ranks, const Segmenter &segment, QString *error,
                         const FormCosts &costs)
{
    if (!execSql(db, "CREATE TABLE sentences (id INTEGER PRIMARY KEY, chinese TEXT NOT NULL, "
                     "english TEXT NOT NULL, pinyin TEXT NOT NULL, chinese_id INTEGER NOT NULL, "
                     "english_id INTEGER NOT NULL, attribution TEXT NOT NULL, pinyin_words TEXT NOT NULL)", error)
        || !execSql(db, "CREATE TABLE sentence_words (word TEXT NOT NULL, reading TEXT NOT NULL, "
                        "sentence_id INTEGER NOT NULL, position INTEGER NOT NULL, "
                        "PRIMARY KEY (word, reading, sentence_id, position)) WITHOUT ROWID", error)
        // A several-word English query equal to a sentence's English finds it.
        || !execSql(db, "CREATE TABLE sentence_english (text TEXT NOT NULL, sentence_id INTEGER NOT NULL, "
                        "PRIMARY KEY (text, sentence_id)) WITHOUT ROWID", error))
        return false;

    // Shortest first, so a word's first sentences are its shortest.
    QList<int> order(pairs.size());
    std::iota(order.begin(), order.end(), 0);
    // Length is in UTF-16 units. The sort must be stable: equal Chinese sentences have equal
    // length, so they keep their input order, and the first translation given is the one that gets
    // indexed.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return pairs.at(a).chinese.size() < pairs.at(b).chinese.size();
    });

    const SentenceReadings readings(rows, ranks, costs);
    // Prepared only after the tables exist, because SQLite resolves table names when it compiles a
    // statement.
    SqlStatement sentenceInsert(db, "INSERT INTO sentences VALUES (?,?,?,?,?,?,?,?)", error);
    SqlStatement wordInsert(db, "INSERT OR IGNORE INTO sentence_words VALUES (?,?,?,?)", error);
    SqlStatement englishInsert(db, "INSERT OR IGNORE INTO sentence_english VALUES (?,?)", error);
    if (!sentenceInsert || !wordInsert || !englishInsert)
        return false;
    // A Chinese sentence with several translations is shown once, with the first.
    QSet<QString> indexed;
    // Ids follow the sorted order from 1, so ascending sentence_id means ascending length.
    // sentence_words has the id in its key after word and reading, which makes reading it in key
    // order give the shortest sentences first.
    for (int id = 1; id <= order.size(); ++id) {
        const SentencePair &pair = pairs.at(order.at(id - 1));
        const QStringList pieces = segment(pair.chinese);
        sqlite3_bind_int(sentenceInsert, 1, id);
        bindUtf8(sentenceInsert, 2, pair.chinese);
        bindUtf8(sentenceInsert, 3, pair.english);
        const QList<PinyinPiece> pinyin = pinyinPieces(pieces, pair.english, readings, rows);
        bindUtf8(sentenceInsert, 4, spacedSentencePinyin(pinyin));
        sqlite3_bind_int(sentenceInsert, 5, pair.chineseId);
        sqlite3_bind_int(sentenceInsert, 6, pair.englishId);
        bindUtf8(sentenceInsert, 7, pair.attribution);
        bindUtf8(sentenceInsert, 8, textbookSentencePinyin(pinyin));
        if (!sentenceInsert.run(error))
            return false;
        const QString englishKey = englishSentenceKey(pair.english);
        // A key of a single word has no space and is left out.
        if (englishKey.contains(QLatin1Char(' '))) {
            bindUtf8(englishInsert, 1, englishKey);
            sqlite3_bind_int(englishInsert, 2, id);
            if (!englishInsert.run(error))
                return false;
        }
        // Every pair has its row and its English key by now; only the word index is limited to the
        // first pair with the same Chinese.
        if (indexed.contains(pair.chinese))
            continue;
        indexed.insert(pair.chinese);
        int position = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            QString reading;
            const int row = readings.entryAt(pieces, i, pair.english, &reading);
            if (row >= 0 && !reading.isEmpty()) {
                // Filed under the simplified headword even if the sentence is in traditional
                // characters, so one key finds both.
                bindUtf8(wordInsert, 1, rows.at(row).simplified);
                bindUtf8(wordInsert, 2, reading);
                sqlite3_bind_int(wordInsert, 3, id);
                sqlite3_bind_int(wordInsert, 4, position);
                if (!wordInsert.run(error))
                    return false;
            }
            // Advances for pieces that are not filed too, so that `position` stays the offset in
            // the Chinese text: 我, 喜欢, 你 start at 0, 1 and 3. It counts UTF-16 units and relies on
            // a segmenter that drops no characters.
            position += int(pieces.at(i).size());
        }
    }
    return true;
}
