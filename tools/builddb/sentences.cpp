#include "sentences.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "segmenter.h"
#include "sqlwrite.h"

bool parseSentenceLine(const QString &line, SentencePair *pair)
{
    QString text = line;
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
    QList<int> ids;
    for (QRegularExpressionMatchIterator it = number.globalMatch(pair->attribution); it.hasNext();)
        ids.append(it.next().captured(1).toInt());
    if (ids.size() < 2 || !pair->attribution.contains(QLatin1String("tatoeba.org")))
        return false;
    pair->englishId = ids.first();
    pair->chineseId = ids.last();
    return true;
}

QList<SentencePair> parseSentencePairs(const QString &text, int *rejected)
{
    QList<SentencePair> pairs;
    int bad = 0;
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

bool isPunctuation(const QString &piece)
{
    return std::all_of(piece.cbegin(), piece.cend(), [](QChar c) {
        return c.isPunct() || c.isSpace() || c.isSymbol();
    });
}

// The most common entry of each written form: the word a sentence uses,
// and the reading its pinyin line gives.
struct WordForms
{
    QHash<QString, int> bySimplified;
    QHash<QString, int> byTraditional;

    WordForms(const QList<WordRow> &rows, const QList<int> &ranks)
    {
        auto better = [&](int a, int b) {
            if (rows.at(a).properNoun != rows.at(b).properNoun)
                return !rows.at(a).properNoun;
            return ranks.at(a) < ranks.at(b);
        };
        auto keep = [&](QHash<QString, int> &index, const QString &form, int row) {
            auto it = index.find(form);
            if (it == index.end())
                index.insert(form, row);
            else if (better(row, *it))
                *it = row;
        };
        for (int i = 0; i < rows.size(); ++i) {
            keep(bySimplified, rows.at(i).simplified, i);
            keep(byTraditional, rows.at(i).traditional, i);
            for (const QString &form : rows.at(i).mergedForms)
                keep(byTraditional, form, i);
        }
    }

    // The entry a piece of a sentence is, or -1 for punctuation and other text.
    int entryOf(const QString &piece) const
    {
        if (isPunctuation(piece))
            return -1;
        const int row = bySimplified.value(piece, -1);
        return row >= 0 ? row : byTraditional.value(piece, -1);
    }
};

// Readings of the words, the other pieces as they are; a space between
// two pieces unless the second is punctuation.
QString sentencePinyin(const QStringList &pieces, const WordForms &forms, const QList<WordRow> &rows)
{
    QString pinyin;
    for (const QString &piece : pieces) {
        const int row = forms.entryOf(piece);
        if (!pinyin.isEmpty() && !isPunctuation(piece))
            pinyin += QLatin1Char(' ');
        pinyin += row >= 0 ? rows.at(row).pinyin : piece.trimmed();
    }
    return pinyin;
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

Segmenter dictionarySegmenter(const QList<WordRow> &rows, const QHash<QString, double> &movie,
                              const QHash<QString, double> &book)
{
    // Each source as a share of its own total, the larger share winning: the
    // book list misses some spoken words (真的) that the subtitles have.
    const double movieTotal = std::max(1.0, total(movie));
    const double bookTotal = std::max(1.0, total(book));
    auto costs = std::make_shared<QHash<QString, double>>();
    for (const WordRow &row : rows) {
        for (const QString &form : QStringList{row.simplified, row.traditional} + row.mergedForms) {
            if (costs->contains(form))
                continue;
            const double share = std::max(movie.value(form) / movieTotal, book.value(form) / bookTotal);
            // Every piece costs a little more than its share says, so that a
            // common word (你好) is not split into two commoner ones (你 好).
            costs->insert(form, costFromFrequency(share * 1e9, 1e9) + kPieceCost);
        }
    }
    return [costs](const QString &sentence) {
        const WordCost cost = [&costs](QStringView word) { return costs->value(word.toString(), -1.0); };
        QStringList pieces;
        bool lastJoins = false;
        for (const Segment &segment : segmentText(sentence, cost)) {
            const QString piece = sentence.mid(segment.start, segment.length);
            const bool joins = !segment.known && joinsRun(piece);
            if (joins && lastJoins)
                pieces.last() += piece;
            else
                pieces.append(piece);
            lastJoins = joins;
        }
        return pieces;
    };
}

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

bool writeSentenceTables(sqlite3 *db, const QList<SentencePair> &pairs, const QList<WordRow> &rows,
                         const QList<int> &ranks, const Segmenter &segment, QString *error)
{
    if (!execSql(db, "CREATE TABLE sentences (id INTEGER PRIMARY KEY, chinese TEXT NOT NULL, "
                     "english TEXT NOT NULL, pinyin TEXT NOT NULL, chinese_id INTEGER NOT NULL, "
                     "english_id INTEGER NOT NULL, attribution TEXT NOT NULL)", error)
        || !execSql(db, "CREATE TABLE sentence_words (word TEXT NOT NULL, sentence_id INTEGER NOT NULL, "
                        "position INTEGER NOT NULL, PRIMARY KEY (word, sentence_id, position)) "
                        "WITHOUT ROWID", error))
        return false;

    // Shortest first, so a word's first sentences are its shortest.
    QList<int> order(pairs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return pairs.at(a).chinese.size() < pairs.at(b).chinese.size();
    });

    const WordForms forms(rows, ranks);
    SqlStatement sentenceInsert(db, "INSERT INTO sentences VALUES (?,?,?,?,?,?,?)", error);
    SqlStatement wordInsert(db, "INSERT OR IGNORE INTO sentence_words VALUES (?,?,?)", error);
    if (!sentenceInsert || !wordInsert)
        return false;
    // A Chinese sentence with several translations is shown once, with the first.
    QSet<QString> indexed;
    for (int id = 1; id <= order.size(); ++id) {
        const SentencePair &pair = pairs.at(order.at(id - 1));
        const QStringList pieces = segment(pair.chinese);
        sqlite3_bind_int(sentenceInsert, 1, id);
        bindUtf8(sentenceInsert, 2, pair.chinese);
        bindUtf8(sentenceInsert, 3, pair.english);
        bindUtf8(sentenceInsert, 4, sentencePinyin(pieces, forms, rows));
        sqlite3_bind_int(sentenceInsert, 5, pair.chineseId);
        sqlite3_bind_int(sentenceInsert, 6, pair.englishId);
        bindUtf8(sentenceInsert, 7, pair.attribution);
        if (!sentenceInsert.run(error))
            return false;
        if (indexed.contains(pair.chinese))
            continue;
        indexed.insert(pair.chinese);
        int position = 0;
        for (const QString &piece : pieces) {
            const int row = forms.entryOf(piece);
            if (row >= 0) {
                bindUtf8(wordInsert, 1, rows.at(row).simplified);
                sqlite3_bind_int(wordInsert, 2, id);
                sqlite3_bind_int(wordInsert, 3, position);
                if (!wordInsert.run(error))
                    return false;
            }
            position += int(piece.size());
        }
    }
    return true;
}
