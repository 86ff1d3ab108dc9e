#include "fuzzypinyin.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "pinyin.h"
#include "searchtext.h"

namespace {

// The most letters one syllable has ("zhuang").
constexpr int kLongestSyllable = 6;
// Texts longer than this are phrases: read word by word, not fuzzily.
constexpr int kMostFuzzyLetters = 40;
// How many key prefixes one query may probe.
constexpr int kProbeBudget = 300;

// Syllables with ü spelt "v": the toneless inventory writes them "u" (lu, nu).
const QStringList &syllablesWithUmlaut()
{
    static const QStringList list{QStringLiteral("lv"), QStringLiteral("lve"), QStringLiteral("nv"),
                                  QStringLiteral("nve")};
    return list;
}

bool startsWithRetroflex(const QString &s)
{
    return s.startsWith(QLatin1String("zh")) || s.startsWith(QLatin1String("ch"))
           || s.startsWith(QLatin1String("sh"));
}

// The spellings a learner may type for a syllable, one confusion away.
QStringList oneConfusionAway(const QString &s)
{
    QStringList out;
    // The lone nasals and interjections (n, ng, hm) take no rule.
    if (s.size() < 2 || s == QLatin1String("ng") || s == QLatin1String("hm") || s == QLatin1String("hng"))
        return out;
    // Initials: zh/z, ch/c, sh/s; l/n.
    if (startsWithRetroflex(s))
        out.append(s.left(1) + s.mid(2));
    else if (s.startsWith(QLatin1Char('z')) || s.startsWith(QLatin1Char('c')) || s.startsWith(QLatin1Char('s')))
        out.append(s.left(1) + QLatin1Char('h') + s.mid(1));
    if (s.startsWith(QLatin1Char('l')))
        out.append(QLatin1Char('n') + s.mid(1));
    else if (s.startsWith(QLatin1Char('n')))
        out.append(QLatin1Char('l') + s.mid(1));
    // Finals: -n/-ng, a dropped -g of -ong, ien for ian.
    for (const char *nasal : {"an", "en", "in"}) {
        const QLatin1String n(nasal);
        if (s.endsWith(n + QLatin1Char('g')))
            out.append(s.chopped(1));
        else if (s.endsWith(n))
            out.append(s + QLatin1Char('g'));
    }
    if (s.endsWith(QLatin1String("ong")))
        out.append(s.chopped(1));
    if (s.endsWith(QLatin1String("ian")))
        out.append(s.chopped(3) + QStringLiteral("ien"));
    if (s == QLatin1String("yan"))
        out.append(QStringLiteral("yen"));
    // j, q, x take an i before a, o and e: "jao" is jiao, "xe" xie.
    if (s.size() > 2 && QStringLiteral("jqx").contains(s.at(0)) && s.at(1) == QLatin1Char('i')
        && QStringLiteral("aoe").contains(s.at(2)))
        out.append(s.left(1) + s.mid(2));
    // ü as "yu": nyu, lyue.
    if (syllablesWithUmlaut().contains(s))
        out.append(s.left(1) + QStringLiteral("yu") + s.mid(2));
    return out;
}

using ChoiceMap = QHash<QString, QList<SyllableChoice>>;

void addChoice(ChoiceMap *map, const QString &typed, const QString &syllable, int confusions)
{
    QList<SyllableChoice> &choices = (*map)[typed];
    for (SyllableChoice &choice : choices) {
        if (choice.syllable == syllable) {
            choice.confusions = std::min(choice.confusions, confusions);
            return;
        }
    }
    choices.append({syllable, confusions});
}

const ChoiceMap &choiceMap()
{
    static const ChoiceMap map = [] {
        ChoiceMap built;
        QStringList syllables = allPinyinSyllables();
        syllables += syllablesWithUmlaut();
        for (const QString &syllable : std::as_const(syllables)) {
            addChoice(&built, syllable, syllable, 0);
            for (const QString &once : oneConfusionAway(syllable)) {
                addChoice(&built, once, syllable, 1);
                for (const QString &twice : oneConfusionAway(once))
                    addChoice(&built, twice, syllable, 2);
            }
        }
        for (QList<SyllableChoice> &choices : built) {
            std::stable_sort(choices.begin(), choices.end(), [](const SyllableChoice &a, const SyllableChoice &b) {
                return a.confusions < b.confusions;
            });
        }
        return built;
    }();
    return map;
}

// Where the piece holding `at` ends: the next typed boundary, or the end.
int pieceEnd(const TypedPinyin &typed, int at)
{
    for (int boundary : typed.boundaries) {
        if (boundary > at)
            return boundary;
    }
    return int(typed.letters.size());
}

// The tone typed on any letter of from..to.
int toneWithin(const TypedPinyin &typed, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (typed.tones.at(i) != 0)
            return typed.tones.at(i);
    }
    return 0;
}

QString keyOf(const QString &letters)
{
    QString key = letters;
    key.replace(QLatin1Char('v'), QLatin1Char('u'));
    return key;
}

// Depth first over the typed letters, one syllable at a time, cheapest
// choices first. Each key is reached once, by the first way found.
class FuzzyWalk
{
public:
    FuzzyWalk(const TypedPinyin &typed, const KeyPrefixProbe &probe, int maxConfusions)
        : m_typed(typed), m_probe(probe), m_maxConfusions(maxConfusions), m_typedKey(typed.key())
    {
    }

    QList<FuzzyReading> run()
    {
        walk(0, FuzzyReading(), 0);
        std::stable_sort(m_found.begin(), m_found.end(), [](const FuzzyReading &a, const FuzzyReading &b) {
            return a.confusions < b.confusions;
        });
        return m_found;
    }

private:
    bool probe(const QString &key)
    {
        if (m_probes >= kProbeBudget)
            return false;
        ++m_probes;
        return m_probe(key);
    }

    void walk(int at, const FuzzyReading &sofar, int confusions)
    {
        const int length = int(m_typed.letters.size());
        const int end = pieceEnd(m_typed, at);
        // Longest syllables first, as the learner most likely split the
        // letters: "jao" as jiao, not ja + o, so its tone stays on it.
        for (int size = std::min(kLongestSyllable, end - at); size >= 1; --size) {
            const auto found = choiceMap().constFind(m_typed.letters.mid(at, size));
            if (found == choiceMap().constEnd())
                continue;
            for (const SyllableChoice &choice : *found) {
                const int total = confusions + choice.confusions;
                if (total > m_maxConfusions)
                    break; // choices come fewest confusions first
                FuzzyReading next = sofar;
                TypedPinyin &reading = next.reading;
                reading.letters += choice.syllable;
                reading.tones.resize(reading.letters.size(), 0);
                reading.tones.last() = toneWithin(m_typed, at, at + size);
                const int canonicalEnd = int(reading.letters.size());
                next.syllableEnds.append(canonicalEnd);
                next.confusions = total;
                if (at + size < length && m_typed.boundaries.contains(at + size))
                    reading.boundaries.append(canonicalEnd);
                if (at + size < length && m_typed.spaces.contains(at + size))
                    reading.spaces.append(canonicalEnd);
                const QString key = keyOf(reading.letters);
                const QString state = QString::number(at + size) + QLatin1Char('|') + key;
                const auto seen = m_seen.constFind(state);
                if (seen != m_seen.constEnd() && *seen <= total)
                    continue;
                m_seen.insert(state, total);
                if (!probe(key))
                    continue;
                if (at + size < length) {
                    walk(at + size, next, total);
                } else if (total > 0 && key != m_typedKey) {
                    reading.capitalised = m_typed.capitalised;
                    m_found.append(next);
                }
            }
        }
    }

    const TypedPinyin &m_typed;
    const KeyPrefixProbe &m_probe;
    const int m_maxConfusions;
    const QString m_typedKey;
    int m_probes = 0;
    QHash<QString, int> m_seen; // "offset|key" -> fewest confusions reaching it
    QList<FuzzyReading> m_found;
};

} // namespace

QString FuzzyReading::markedKey() const
{
    QStringList numbered;
    int start = 0;
    for (int end : syllableEnds) {
        const int tone = reading.tones.value(end - 1);
        if (tone == 0)
            return QString();
        numbered.append(reading.letters.mid(start, end - start) + QString::number(tone));
        start = end;
    }
    return numberedPinyinToToneMarks(numbered.join(QLatin1Char(' '))).remove(QLatin1Char(' '));
}

const QList<SyllableChoice> &syllableChoices(QStringView typed)
{
    static const QList<SyllableChoice> none;
    const auto it = choiceMap().constFind(typed.toString());
    return it == choiceMap().constEnd() ? none : *it;
}

bool readsAsFuzzyPinyin(const TypedPinyin &typed)
{
    const int length = int(typed.letters.size());
    if (length == 0 || length > kMostFuzzyLetters)
        return false;
    std::vector<bool> reached(size_t(length) + 1, false);
    reached[0] = true;
    for (int at = 0; at < length; ++at) {
        if (!reached[size_t(at)])
            continue;
        const int end = pieceEnd(typed, at);
        for (int size = 1; size <= std::min(kLongestSyllable, end - at); ++size) {
            if (!syllableChoices(QStringView(typed.letters).mid(at, size)).isEmpty())
                reached[size_t(at + size)] = true;
        }
    }
    return reached[size_t(length)];
}

QList<FuzzyReading> fuzzyReadings(const TypedPinyin &typed, const KeyPrefixProbe &startsSomeKey,
                                  int limit)
{
    if (typed.letters.isEmpty() || typed.letters.size() > kMostFuzzyLetters || limit <= 0)
        return {};
    // A short word takes two confusions ("xiansen" for 先生), a longer text three.
    const int maxConfusions = typed.letters.size() <= 8 ? 2 : 3;
    QList<FuzzyReading> found = FuzzyWalk(typed, startsSomeKey, maxConfusions).run();
    if (found.size() > limit)
        found.resize(limit);
    return found;
}
