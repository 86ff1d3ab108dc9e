/*
 * Turns a word's reading and tone numbers into the tones to ask for, judges answers and sums them
 * up by tone pair, and computes when a study day ends. Tones travel as comma-separated text, and
 * parse() is the one place that reads it. Nothing is stored here: the functions work on their
 * arguments alone.
 */
#include "tonedrill.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <algorithm>

namespace tones {

QVector<int> parse(const QString &toneNums)
{
    QVector<int> result;
    const QStringList parts = toneNums.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int tone = part.trimmed().toInt(&ok);
        // One bad part voids the whole list, since dropping it would shift later tones onto the
        // wrong syllables.
        if (!ok || tone < 1 || tone > 5)
            return {};
        result.append(tone);
    }
    return result;
}

namespace {

// A letter or an abbreviation in Latin capitals ("OK", "Q"): said as a
// letter, with no tone of its own. A capitalised syllable ("Bo") is one.
bool isLatinLetters(const QString &token)
{
    for (const QChar c : token) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    }
    return !token.isEmpty();
}

bool hasLetter(const QString &token)
{
    for (const QChar c : token) {
        if (c.isLetter())
            return true;
    }
    return false;
}

} // namespace

QString drillTones(const QString &pinyin, const QString &toneNums)
{
    const QStringList syllables = pinyin.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QVector<int> all = parse(toneNums);
    // Tones and tokens are paired by position, so unequal counts cannot be matched up.
    if (all.size() != syllables.size())
        return QString();
    QStringList kept;
    for (int i = 0; i < all.size(); ++i) {
        const QString &token = syllables.at(i);
        // Tone 5 is needed as well as capitals, so a capital token with a real tone is kept.
        if (hasLetter(token) && !(all.at(i) == 5 && isLatinLetters(token)))
            kept.append(QString::number(all.at(i)));
    }
    return kept.join(QLatin1Char(','));
}

bool allRight(const QString &expected, const QString &answered)
{
    const QVector<int> want = parse(expected);
    // Unreadable text parses to an empty list, and two empty lists would otherwise compare equal.
    return !want.isEmpty() && want == parse(answered);
}

QVector<PairAccuracy> pairAccuracy(const QVector<ToneAnswer> &answers)
{
    // Pairs sort before single tones: "1-2" keys as "a1-2", "3" as "b3".
    QMap<QString, PairAccuracy> byKey;
    const auto count = [&](const QString &key, const QString &pair, bool right) {
        PairAccuracy &entry = byKey[key];
        entry.pair = pair;
        entry.right += right ? 1 : 0;
        entry.total += 1;
    };
    for (const ToneAnswer &answer : answers) {
        const QVector<int> want = parse(answer.expected);
        // Padding with 0, which is no tone, also keeps got[i] within range below.
        QVector<int> got = parse(answer.answered);
        // A wrong number of syllables leaves every tone wrong.
        if (got.size() != want.size())
            got = QVector<int>(want.size(), 0);
        if (want.size() == 1) {
            count(QStringLiteral("b%1").arg(want[0]), QString::number(want[0]), got[0] == want[0]);
            continue;
        }
        // Pairs overlap: "3,3,1" counts under "3-3" and "3-1", so one wrong middle tone spoils
        // both.
        for (int i = 0; i + 1 < want.size(); ++i) {
            const QString pair = QStringLiteral("%1-%2").arg(want[i]).arg(want[i + 1]);
            count(QLatin1Char('a') + pair, pair, got[i] == want[i] && got[i + 1] == want[i + 1]);
        }
    }
    // Iterating a QMap yields its values in key order.
    return QVector<PairAccuracy>(byKey.begin(), byKey.end());
}

} // namespace tones

std::int64_t studyDayEnd(std::int64_t now, const QTimeZone &zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now, zone);
    QDateTime end(local.date(), QTime(4, 0), zone);
    // At 03:59 the day ends a minute later; at exactly 04:00 it ends the next morning.
    if (end <= local)
        end = QDateTime(local.date().addDays(1), QTime(4, 0), zone);
    return end.toMSecsSinceEpoch();
}
