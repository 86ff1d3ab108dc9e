#include "wordfinder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

#include <sqlite3.h>

#include "dictdb.h"
#include "sqlitetext.h"

namespace {

// A chooser, not a result list: enough rows to pick from.
const int kMaxStartingEntries = 30;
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
// "*" finds the entries of exactly that form, in either script; both lists
// merge by rank.
QJsonArray DictDb::exactEntries(const QString &word)
{
    QList<std::pair<int, QJsonObject>> ranked;
    QSet<int> keys;
    for (sqlite3_stmt *stmt : {m_simplifiedStmt, m_traditionalStmt}) {
        bindText(stmt, 1, word);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int key = sqlite3_column_int(stmt, 0);
            const bool named = columnText(stmt, 1) == word || columnText(stmt, 2) == word;
            if (named && !keys.contains(key)) {
                keys.insert(key);
                ranked.append({sqlite3_column_int(stmt, kWordRankColumn), entryObject(stmt)});
            }
        }
        sqlite3_reset(stmt);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonArray entries;
    for (const auto &entry : std::as_const(ranked))
        entries.append(entry.second);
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
