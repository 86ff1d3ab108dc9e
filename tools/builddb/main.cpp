// Builds the word database (words.db) from CC-CEDICT and word frequencies.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <sqlite3.h>

#include "runsql.h"

#include "cedict.h"
#include "hsk.h"
#include "measurewordusage.h"
#include "searchterms.h"
#include "sentences.h"
#include "sqlwrite.h"
#include "strokes.h"
#include "translations.h"
#include "twins.h"
#include "vocabulary.h"
#include "wordpairs.h"
#include "wordnet.h"

namespace {

// Built on first use and shared by the whole builder, so messages come out in the order they were
// written; each ends with Qt::endl, which also flushes it.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// An empty path succeeds and leaves `text` untouched, so main can pass the paths of options that
// were not given and the parsers then get an empty string. A path that is given but cannot be
// opened is an error.
bool readText(const QString &path, QString *text)
{
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "cannot read " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// Column order is the engine's contract: it reads positions 1-3, 6-10 by
// position and the rest by name. Columns never searched are not indexed.
const char *const createTable =
    "CREATE VIRTUAL TABLE words USING fts4("
    "traditional, simplified, pinyin, pinyin_spaceless, pinyin_toneless, english, "
    "also_written, also_pronounced, classifiers, tone_nums, word_rank, "
    "notindexed=pinyin, notindexed=also_written, notindexed=also_pronounced, "
    "notindexed=tone_nums, notindexed=word_rank)";

// The HSK levels of everyday words (HSK 1-4 in either list): English
// search counts them as commoner.
constexpr int kEverydayHskLevel = 4;

// Each step runs only while `ok` holds, so the first failure skips the rest but still reaches the
// finalize and close calls. `ranking.ranks` must have one rank per row, in the same order. After a
// failure the half-written file stays on disk, and main deletes it.
bool writeDatabase(const QString &path, const QList<WordRow> &rows, const WordRanking &ranking,
                   const TranslationLinks &links, const WordNet &wordNet, const LearnerFacts &learner)
{
    const QList<int> &ranks = ranking.ranks;
    // SQLITE_OPEN_CREATE opens an existing file as it is, so a leftover from an interrupted build
    // would make CREATE TABLE fail.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite normally hands out a handle even when opening fails: it carries the error message
        // and still has to be closed.
        err() << "cannot create " << path << ": " << sqlite3_errmsg(db) << Qt::endl;
        sqlite3_close(db);
        return false;
    }
    // Without a journal nothing can be rolled back, which is acceptable because a failed build is
    // deleted whole. The page size has to be set before the first table is created. BEGIN puts all
    // inserts into one transaction; otherwise each would commit on its own.
    bool ok = runSql(db, "PRAGMA journal_mode=OFF") && runSql(db, "PRAGMA synchronous=OFF")
              && runSql(db, "PRAGMA page_size=4096") && runSql(db, createTable)
              && runSql(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO words VALUES (?,?,?,?,?,?,?,?,?,?,?)", -1,
                                 &insert, nullptr) != SQLITE_OK) {
        err() << "prepare failed: " << sqlite3_errmsg(db) << Qt::endl;
        ok = false;
    }
    // Rows go into an empty table in list order, so row i gets rowid i + 1. The search terms and
    // the HSK tables refer to entries by that number.
    for (int i = 0; ok && i < rows.size(); ++i) {
        const WordRow &row = rows.at(i);
        // Same order as the first ten columns of `createTable`; the rank is bound separately as
        // the eleventh.
        const QString texts[] = {row.traditional, row.simplified, row.pinyin,
                                 row.pinyinSpaceless, row.pinyinToneless, row.english,
                                 row.alsoWritten, row.alsoPronounced, row.classifiers,
                                 row.toneNums};
        for (int c = 0; c < 10; ++c) {
            const QByteArray utf8 = texts[c].toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because `utf8` is gone before the
            // statement is stepped.
            sqlite3_bind_text(insert, c + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        // An integer, so ORDER BY word_rank sorts numerically.
        sqlite3_bind_int(insert, 11, ranks.at(i));
        if (sqlite3_step(insert) != SQLITE_DONE) {
            err() << "insert failed: " << sqlite3_errmsg(db) << Qt::endl;
            ok = false;
        }
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but each round overwrites all eleven.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // An empty WordNet is passed as null, which the search terms take as "no synonyms or narrower
    // words".
    ok = ok && writeSearchTerms(db, rows, ranking, links, wordNet.isEmpty() ? nullptr : &wordNet, learner);
    ok = ok && writeEnglishVocabulary(db, wordNet.isEmpty() ? nullptr : &wordNet);
    QString formsError;
    if (ok && !wordNet.isEmpty() && !writeEnglishForms(db, wordNet, &formsError)) {
        err() << formsError << Qt::endl;
        ok = false;
    }
    // 'optimize' merges the full-text index into one compact structure. VACUUM cannot run inside a
    // transaction, so it has to come after COMMIT.
    ok = ok && runSql(db, "COMMIT") && runSql(db, "INSERT INTO words(words) VALUES('optimize')")
         && runSql(db, "VACUUM");
    // The insert statement is finalized before this point; sqlite3_close refuses to close a
    // database that still has open statements.
    sqlite3_close(db);
    return ok;
}

} // namespace

// Returns 2 for wrong arguments, 1 when reading or building fails and 0 on success. All inputs are
// read before any output is written.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString cedictPath, moviePath, bookPath, readingPath, outPath, strokesPath;
    QString hskPath, sentencesPath, wordNetPath;
    const QStringList args = app.arguments();
    // Each known option takes the next argument as its value and steps over it: "--out" at 1 reads
    // 2, and the loop goes on at 3. An option that comes last gets an empty value, which counts as
    // not given.
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (arg == QLatin1String("--cedict")) cedictPath = value, ++i;
        else if (arg == QLatin1String("--movie")) moviePath = value, ++i;
        else if (arg == QLatin1String("--book")) bookPath = value, ++i;
        else if (arg == QLatin1String("--pinyin-freq")) readingPath = value, ++i;
        else if (arg == QLatin1String("--out")) outPath = value, ++i;
        else if (arg == QLatin1String("--strokes")) strokesPath = value, ++i;
        else if (arg == QLatin1String("--hsk")) hskPath = value, ++i;
        else if (arg == QLatin1String("--sentences")) sentencesPath = value, ++i;
        else if (arg == QLatin1String("--wordnet")) wordNetPath = value, ++i;
        else {
            err() << "unknown argument " << arg << Qt::endl;
            // Clearing the required path makes the check below fail, so an unknown argument ends
            // in the usage text even when --cedict was given.
            cedictPath.clear();
            break;
        }
    }
    if (cedictPath.isEmpty() || outPath.isEmpty()) {
        err() << "usage: plumblossom-builddb --cedict FILE [--movie FILE] [--book FILE] "
                 "[--pinyin-freq FILE] [--strokes FILE] [--hsk FILE] [--sentences FILE] "
                 "[--wordnet FOLDER] "
                 "--out words.db" << Qt::endl;
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    QString cedict, movie, book, readings, hsk, sentences;
    if (!readText(cedictPath, &cedict) || !readText(moviePath, &movie)
        || !readText(bookPath, &book) || !readText(readingPath, &readings)
        || !readText(hskPath, &hsk) || !readText(sentencesPath, &sentences))
        return 1;

    WordNet wordNet;
    QString wordNetError;
    if (!wordNetPath.isEmpty() && !wordNet.read(wordNetPath, &wordNetError)) {
        err() << wordNetError << Qt::endl;
        return 1;
    }

    QList<WordRow> rows;
    // Only saves reallocations; it is no limit on the number of entries.
    rows.reserve(130000);
    int skipped = 0;
    int untoned = 0;
    CedictEntry entry;
    for (const QString &line : cedict.split(QLatin1Char('\n'))) {
        const QString text = stripTemplateWrapper(line).trimmed();
        // Blank lines and # comments are passed over silently; `skipped` counts just the lines
        // that fail to parse.
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        if (parseCedictLine(text, &entry)) {
            rows.append(makeWordRow(entry));
            untoned += rows.constLast().untonedSyllables;
        } else
            ++skipped;
    }
    if (rows.isEmpty()) {
        err() << "no entries found in " << cedictPath << Qt::endl;
        return 1;
    }

    // Has to come before the ranking and everything after it, since ranks, learner facts and
    // rowids all go by a row's position in this list.
    const int folded = foldTwinEntries(&rows);

    const RankInputs inputs{parseWordFrequencies(movie), parseWordFrequencies(book),
                            parseReadingFrequencies(readings)};
    const WordRanking ranking = rankWords(rows, inputs);
    const QList<int> &ranks = ranking.ranks;
    const QList<HskWord> hskWords = parseHskList(hsk);
    const QList<SentencePair> sentencePairs = parseSentencePairs(sentences);
    // The same segmenter serves the translation links and the sentence tables, so both cut a
    // sentence the same way.
    const Segmenter segment =
        rememberingSegmenter(dictionarySegmenter(rows, inputs.movie, inputs.book));
    // With empty links the search terms keep the frequency scores unadjusted by sentences.
    const TranslationLinks links = sentencesPath.isEmpty()
                                       ? TranslationLinks()
                                       : TranslationLinks(sentencePairs, rows, segment);

    // Build beside the target and rename, so a failed build never leaves a half-made database.
    const QString partial = outPath + QStringLiteral(".partial");
    // Both lists are indexed like `rows`. A row marked in the first has its score doubled for
    // English keys; the second weakens senses a character has only inside words.
    const LearnerFacts learner{hskListedRows(hskWords, rows, ranks, kEverydayHskLevel),
                               hskBoundUses(hskWords, rows)};
    QString error;
    // The steps run from left to right and stop at the first failure. The measure word step must
    // stay last: it reads the segmented sentences and, where present, the HSK facts that earlier
    // steps store.
    if (!writeDatabase(partial, rows, ranking, links, wordNet, learner) || !addStrokeTable(partial, strokesPath)
        || (!hskPath.isEmpty() && !writeInTransaction(partial, [&](sqlite3 *db, QString *why) {
               // The lambda fits a function with more parameters to the (db, error) form the
               // transaction helper calls; writeMeasureWordUses already has that form.
               return writeHskTables(db, hskWords, rows, ranks, why);
           }, &error))
        || (!sentencesPath.isEmpty() && !writeInTransaction(partial, [&](sqlite3 *db, QString *why) {
               return writeSentenceTables(db, sentencePairs, rows, ranks, segment, why,
                                          formCosts(rows, inputs.movie, inputs.book))
                      && writeWordPairs(db, why);
           }, &error))
        || (!sentencesPath.isEmpty() && !writeInTransaction(partial, writeMeasureWordUses, &error))) {
        // Empty when writeDatabase failed, because that reports its own errors on stderr.
        if (!error.isEmpty())
            err() << error << Qt::endl;
        // A database already at `outPath` has not been touched yet, so it outlives a failed build.
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename does not overwrite an existing file, so the old database has to go first. On a
    // first build there is nothing to remove, and the result is ignored.
    QFile::remove(outPath);
    if (!QFile::rename(partial, outPath)) {
        err() << "cannot move " << partial << " to " << outPath << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "words.db: " << rows.size() << " entries (" << skipped
                        << " lines skipped, " << untoned
                        << " reading syllables without a tone: numbers, Latin letters; " << folded
                        << " twin entries folded), "
                        << QFileInfo(outPath).size() << " bytes, "
                        << timer.elapsed() << " ms" << Qt::endl;
    return 0;
}
