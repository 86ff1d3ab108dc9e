#include "wordfinder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <climits>
#include <tuple>

#include <sqlite3.h>

#include "dictdb.h"
#include "rankedsearch.h"
#include "sqlitetext.h"

namespace {

// A chooser, not a result list: enough rows to pick from.
const int kMaxStartingEntries = 30;
// How far down the ranked search's list the entries of a word are looked for.
const int kMaxRankedHits = 50;
// Of a "SELECT rowid,*" row: rowid, then the table's columns in order.
const int kWordRankColumn = 11;

QJsonObject entryObject(sqlite3_stmt *stmt)
{
    return QJsonObject{
        {QStringLiteral("wordsKey"), sqlite3_column_int(stmt, 0)},
        {QStringLiteral("traditional"), columnText(stmt, 1)},
        {QStringLiteral("simplified"), columnText(stmt, 2)},
        {QStringLiteral("pinyin"), columnText(stmt, 3)},
        {QStringLiteral("toneNums"), columnText(stmt, 10)},
        {QStringLiteral("english"), columnText(stmt, 6)},
    };
}

QVariant jsonPayload(const QJsonObject &object)
{
    return QVariant(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace

bool isChineseWord(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const bool ideograph = (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff)
                               || (c.unicode() >= 0xf900 && c.unicode() <= 0xfaff);
        if (!ideograph && c != QChar(0x00b7))
            return false;
    }
    return true;
}

// {"text": the word, "exact": whether the entries name it exactly,
//  "entries": [{"wordsKey", "traditional", "simplified", "pinyin", "toneNums", "english"}]}
void DictDb::onFindWordAsync(QString text)
{
    if (queuedFromOtherThread([this, text] { onFindWordAsync(text); }))
        return;

    const QString word = text.trimmed();
    const bool chinese = isChineseWord(word);
    QJsonArray entries;
    if (chinese)
        entries = exactEntries(word);
    const bool exact = !entries.isEmpty();
    if (!exact && chinese) {
        // Nothing by that name: the words that begin with it, in the
        // simplified form first, as a search would list them.
        for (sqlite3_stmt *stmt : {m_simplifiedStmt, m_traditionalStmt}) {
            bindText(stmt, 1, word + QLatin1Char('*'));
            while (entries.size() < kMaxStartingEntries && sqlite3_step(stmt) == SQLITE_ROW)
                entries.append(entryObject(stmt));
            sqlite3_reset(stmt);
            if (!entries.isEmpty())
                break;
        }
    }
    emit wordFound(jsonPayload(QJsonObject{{QStringLiteral("text"), word},
                                           {QStringLiteral("exact"), exact},
                                           {QStringLiteral("entries"), entries}}));
}

// A word is one token of the table, so a full-text match on it without a
// "*" finds the entries of exactly that form, in either script. They come
// in the ranked search's order, so a tap opens the entry a search for the
// word puts first (its best match) and the chooser lists them as the
// result list does; the table's rank orders what the search leaves out.
QJsonArray DictDb::exactEntries(const QString &word)
{
    struct Found
    {
        int searchPlace; // in the ranked search's list; INT_MAX when not in it
        int rank;        // the table's
        QJsonObject entry;
    };
    QList<Found> found;
    QSet<int> keys;
    for (sqlite3_stmt *stmt : {m_simplifiedStmt, m_traditionalStmt}) {
        bindText(stmt, 1, word);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int key = sqlite3_column_int(stmt, 0);
            const bool named = columnText(stmt, 1) == word || columnText(stmt, 2) == word;
            if (named && !keys.contains(key)) {
                keys.insert(key);
                found.append({INT_MAX, sqlite3_column_int(stmt, kWordRankColumn), entryObject(stmt)});
            }
        }
        sqlite3_reset(stmt);
    }
    if (found.size() > 1) {
        const QList<SearchHit> hits = m_rankedSearch->search(word, SearchMode::Chinese, kMaxRankedHits);
        for (Found &f : found) {
            const int key = f.entry.value(QStringLiteral("wordsKey")).toInt();
            for (int place = 0; place < hits.size(); ++place) {
                if (hits.at(place).wordsKey == key) {
                    f.searchPlace = place;
                    break;
                }
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return std::tie(a.searchPlace, a.rank) < std::tie(b.searchPlace, b.rank);
    });
    QJsonArray entries;
    for (const Found &f : std::as_const(found))
        entries.append(f.entry);
    return entries;
}

// {"characters", "pinyin": as asked, "readings": one tone-marked reading
//  per character, or none when characters and syllables do not pair}
void DictDb::onRequestCharacterReadingsAsync(QString characters, QString pinyin)
{
    if (queuedFromOtherThread([this, characters, pinyin] {
            onRequestCharacterReadingsAsync(characters, pinyin);
        }))
        return;

    const QStringList syllables = pinyin.toLower().split(QLatin1Char(' '));
    QJsonArray readings;
    if (characters.size() == syllables.size()) {
        for (int i = 0; i < syllables.size(); ++i)
            readings.append(matchCharacterRow(characters.mid(i, 1), syllables.at(i)).pinyin);
    }
    emit characterReadingsFound(jsonPayload(QJsonObject{{QStringLiteral("characters"), characters},
                                                        {QStringLiteral("pinyin"), pinyin},
                                                        {QStringLiteral("readings"), readings}}));
}
