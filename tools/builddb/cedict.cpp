#include "cedict.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

#include "pinyin.h"

QString stripTemplateWrapper(const QString &line)
{
    QString text = line;
    const int open = text.indexOf(QLatin1String("= `"));
    if (open >= 0)
        text = text.mid(open + 3);
    if (text.endsWith(QLatin1String("`;")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('`')))
        text.chop(1);
    return text;
}

bool parseCedictLine(const QString &line, CedictEntry *entry)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return false;
    const int firstSpace = text.indexOf(QLatin1Char(' '));
    const int secondSpace = firstSpace < 0 ? -1 : text.indexOf(QLatin1Char(' '), firstSpace + 1);
    const int open = secondSpace < 0 ? -1 : text.indexOf(QLatin1Char('['), secondSpace);
    const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
    const int firstSlash = close < 0 ? -1 : text.indexOf(QLatin1Char('/'), close);
    if (firstSpace <= 0 || secondSpace <= firstSpace + 1 || open != secondSpace + 1 || close < 0
        || firstSlash < 0 || !text.endsWith(QLatin1Char('/')))
        return false;

    entry->traditional = text.left(firstSpace);
    entry->simplified = text.mid(firstSpace + 1, secondSpace - firstSpace - 1);
    entry->pinyinNumbered = text.mid(open + 1, close - open - 1).simplified();
    entry->definitions.clear();
    const QStringList parts = text.mid(firstSlash + 1, text.size() - firstSlash - 2).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        const QString definition = part.trimmed();
        if (!definition.isEmpty())
            entry->definitions.append(definition);
    }
    return !entry->definitions.isEmpty();
}

namespace {

const QRegularExpression &bracketedReading()
{
    static const QRegularExpression pattern(QStringLiteral("\\[([^\\]]*)\\]"));
    return pattern;
}

// "離開|离开[li2 kai1]" reads better as "離開|离开 [lí kāi]".
QString withMarkedReadings(const QString &text)
{
    QString out;
    int last = 0;
    QRegularExpressionMatchIterator it = bracketedReading().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')) && !out.endsWith(QLatin1Char('(')))
            out += QLatin1Char(' ');
        out += QLatin1Char('[') + numberedPinyinToToneMarks(m.captured(1)) + QLatin1Char(']');
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QStringList markedReadingsIn(const QString &text)
{
    QStringList readings;
    QRegularExpressionMatchIterator it = bracketedReading().globalMatch(text);
    while (it.hasNext())
        readings.append(numberedPinyinToToneMarks(it.next().captured(1)));
    return readings;
}

// The written forms a definition refers to ("潔|洁[jie2] (in names)" gives
// "潔|洁"): runs with Chinese in them, readings and remarks dropped.
QStringList formsIn(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "[^\\s,;()\\[\\]]*[\\x{2e80}-\\x{9fff}\\x{f900}-\\x{faff}\\x{20000}-\\x{3ffff}][^\\s,;()\\[\\]]*"));
    QString plain = text;
    plain.remove(bracketedReading());
    QStringList forms;
    QRegularExpressionMatchIterator it = form.globalMatch(plain);
    while (it.hasNext())
        forms.append(it.next().captured(0));
    return forms;
}

// A measure word list "個|个[ge4],位[wei4]" gives 個 and 位.
QStringList traditionalMeasureWords(const QString &list)
{
    QStringList words;
    QString plain = list;
    plain.remove(bracketedReading());
    for (const QString &item : plain.split(QLatin1Char(','))) {
        const QString word = item.section(QLatin1Char('|'), 0, 0).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

// Letters (with "u:" for ü) and one tone digit at the end.
bool isPinyinSyllable(const QString &syllable)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[a-zA-ZüÜ]|[uU]:)+[1-5]$"));
    return pattern.match(syllable).hasMatch();
}

bool isReference(const QString &definition)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:\\(.*\\)\\s*)?(?:\\S+\\s+)?(?:variant of|old variant of|used in|see |see also|erhua variant of|abbr\\. for)"));
    return definition.contains(pattern);
}

void appendUnique(QStringList &list, const QStringList &items)
{
    for (const QString &item : items) {
        if (!list.contains(item))
            list.append(item);
    }
}

} // namespace

WordRow makeWordRow(const CedictEntry &entry)
{
    WordRow row;
    row.traditional = entry.traditional;
    row.simplified = entry.simplified;
    const QStringList syllables = entry.pinyinNumbered.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList marked, tones;
    QString toneless;
    for (const QString &syllable : syllables) {
        // "11區 [11 qu1]", "3C [san1 C]": a number or a Latin letter stays
        // as written and carries no tone (5, like a neutral syllable).
        const bool pinyin = isPinyinSyllable(syllable);
        if (!pinyin)
            ++row.untonedSyllables;
        marked.append(pinyin ? numberedPinyinToToneMarks(syllable) : syllable);
        tones.append(pinyin ? QString(syllable.back()) : QStringLiteral("5"));
        toneless += pinyin ? syllable.chopped(1) : syllable;
    }
    row.pinyin = marked.join(QLatin1Char(' '));
    row.pinyinSpaceless = row.pinyin.toLower().remove(QLatin1Char(' '));
    row.toneNums = tones.join(QLatin1Char(','));
    toneless = toneless.toLower();
    toneless.replace(QStringLiteral("u:"), QStringLiteral("u"));
    toneless.replace(QStringLiteral("ü"), QStringLiteral("u"));
    row.pinyinToneless = toneless;
    row.properNoun = !entry.pinyinNumbered.isEmpty() && entry.pinyinNumbered.at(0).isUpper();

    static const QRegularExpression variantOf(QStringLiteral("variant of (.*)$"));
    QStringList english, alsoWritten, alsoPronounced, classifiers;
    int references = 0;
    for (const QString &definition : entry.definitions) {
        if (definition.startsWith(QLatin1String("CL:"))) {
            appendUnique(classifiers, traditionalMeasureWords(definition.mid(3)));
            continue;
        }
        if (definition.startsWith(QLatin1String("also pr. "))) {
            appendUnique(alsoPronounced, markedReadingsIn(definition));
            continue;
        }
        if (definition.startsWith(QLatin1String("also written "))) {
            appendUnique(alsoWritten, formsIn(definition.mid(13)));
            continue;
        }
        // "decision (CL:個|个[ge4],項|项[xiang4])": measure words inside a definition.
        static const QRegularExpression inlineClassifiers(QStringLiteral("\\s*\\(CL:([^)]*)\\)"));
        QString text = definition;
        QRegularExpressionMatch inlineMatch;
        while ((inlineMatch = inlineClassifiers.match(text)).hasMatch()) {
            appendUnique(classifiers, traditionalMeasureWords(inlineMatch.captured(1)));
            text.remove(inlineMatch.capturedStart(), inlineMatch.capturedLength());
        }
        // Nothing but measure words: no empty definition in the English.
        if (text.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch variant = variantOf.match(text);
        if (variant.hasMatch())
            appendUnique(alsoWritten, formsIn(variant.captured(1)));
        if (isReference(text))
            ++references;
        english.append(withMarkedReadings(text));
    }
    row.onlyReferences = !english.isEmpty() && references == english.size();
    // Never lose an entry's only text to the extraction above.
    if (english.isEmpty()) {
        for (const QString &definition : entry.definitions)
            english.append(withMarkedReadings(definition));
    }
    row.english = english.join(QLatin1Char('/'));
    row.definitionCount = int(english.size());
    row.alsoWritten = alsoWritten.join(QLatin1String(", "));
    row.alsoPronounced = alsoPronounced.join(QLatin1String(", "));
    row.classifiers = classifiers.join(QLatin1Char(','));
    return row;
}

QHash<QString, double> parseWordFrequencies(const QString &text)
{
    QHash<QString, double> counts;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = stripTemplateWrapper(rawLine);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2 || fields.at(0).isEmpty())
            continue;
        bool ok = false;
        const double count = fields.at(1).trimmed().toDouble(&ok);
        if (ok && count > 0)
            counts[fields.at(0)] += count;
    }
    return counts;
}

QHash<QString, double> parseReadingFrequencies(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*\"([^\"]+)\"\\s*:\\s*\"(\\d+)\""));
    QHash<QString, double> counts;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = pattern.match(line);
        if (m.hasMatch())
            counts[m.captured(1)] += m.captured(2).toDouble();
    }
    return counts;
}

namespace {

// 纔|才 "(variant of 才[cai2]) just now": a variant pointing at an entry
// written the same in simplified.
bool isVariantOfOwnPartner(const WordRow &row)
{
    static const QRegularExpression pattern(QStringLiteral("variant of ([^\\s\\[,;()]+)"));
    QRegularExpressionMatchIterator it = pattern.globalMatch(row.english);
    while (it.hasNext()) {
        const QString form = it.next().captured(1);
        const QString simplified = form.section(QLatin1Char('|'), -1);
        if (simplified == row.simplified && form.section(QLatin1Char('|'), 0, 0) != row.traditional)
            return true;
    }
    return false;
}

double total(const QHash<QString, double> &counts)
{
    double sum = 0;
    for (double count : counts)
        sum += count;
    return sum > 0 ? sum : 1;
}

// How much less a character counts in a reading it has mostly inside words.
constexpr double kBoundReadingFactor = 0.1;
// What a reading the counts saw gets besides its share: they are of a
// sample, and a rare reading is still a word.
constexpr double kReadingShareFloor = 0.05;

bool isSingleCharacter(const QString &text)
{
    return text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
}

bool startsBound(const QString &english)
{
    return english.startsWith(QLatin1String("(bound form)"));
}

QString firstCodePoint(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

// The share of its simplified form's counts a word gets that shares that
// form and reading with words written otherwise in traditional script:
// its traditional form's share of their book counts (one use added to
// each, for forms never counted), or without any, its share of their
// definitions.
struct SplitForm
{
    int words = 0;
    int definitions = 0;
    double bookCount = 0; // of the words' traditional forms
};

double splitShare(const WordRow &row, const SplitForm &form, const QHash<QString, double> &book)
{
    if (form.bookCount <= 0)
        return double(row.definitionCount) / form.definitions;
    return (book.value(row.traditional) + 1) / (form.bookCount + form.words);
}

} // namespace

WordRanking rankWords(const QList<WordRow> &rows, const RankInputs &inputs)
{
    const double movieTotal = total(inputs.movie);
    const double bookTotal = total(inputs.book);

    // Sum of the reading counts per character, to weigh one reading against the others.
    QHash<QString, double> readingTotals;
    for (auto it = inputs.readings.cbegin(); it != inputs.readings.cend(); ++it)
        readingTotals[firstCodePoint(it.key())] += it.value();
    // The share of each character's least counted reading.
    QHash<QString, double> leastReadingShare;
    for (auto it = inputs.readings.cbegin(); it != inputs.readings.cend(); ++it) {
        const QString character = firstCodePoint(it.key());
        const double share = it.value() / readingTotals.value(character);
        const auto least = leastReadingShare.find(character);
        if (share > 0 && (least == leastReadingShare.end() || share < *least))
            leastReadingShare.insert(character, share);
    }

    struct Key
    {
        double score;
        int tier;
        int length;
        int definitions;
        int index;
    };
    // Entries written alike in both scripts that mean something themselves,
    // by form and reading: 你 nǐ, whose counts 妳 nǐ would otherwise borrow.
    QSet<QString> ownReadings;
    QSet<QString> commonWords; // written so in some entry that is not a name
    QSet<QString> freeCharacters; // characters with a reading whose first sense stands alone
    QSet<QString> boundReadings;  // character + reading whose first sense is a bound form
    QSet<QString> meaningfulWords; // written so in some entry that is more than a reference
    // Words read alike whose simplified forms simplification merged (團 "round;
    // lump…" and 糰 "dumpling", both 团 tuán): the counts of the one simplified
    // form are shared by how often the book counts, which hold traditional
    // text too, write each traditional form (糰 is 2 % of them), or else by
    // how much each word means, its number of definitions.
    QHash<QString, SplitForm> splitForms; // form + reading -> such entries
    const auto splitsCounts = [](const WordRow &row) {
        return row.traditional != row.simplified && !row.onlyReferences && !row.properNoun;
    };
    for (const WordRow &row : rows) {
        if (!row.onlyReferences)
            meaningfulWords.insert(row.simplified);
        if (isSingleCharacter(row.simplified) && startsBound(row.english))
            boundReadings.insert(row.simplified + row.pinyin.toLower());
        if (row.traditional == row.simplified && !row.onlyReferences)
            ownReadings.insert(row.simplified + row.pinyin.toLower());
        if (!row.properNoun)
            commonWords.insert(row.simplified);
        if (isSingleCharacter(row.simplified) && !row.properNoun && !row.onlyReferences
            && !startsBound(row.english))
            freeCharacters.insert(row.simplified);
        if (splitsCounts(row)) {
            SplitForm &form = splitForms[row.simplified + row.pinyin.toLower()];
            ++form.words;
            form.definitions += row.definitionCount;
            form.bookCount += inputs.book.value(row.traditional);
        }
    }
    // Relative frequency in speech (subtitles) and writing (books), averaged.
    auto frequency = [&](const QString &form) {
        return inputs.movie.value(form) / movieTotal + inputs.book.value(form) / bookTotal;
    };
    // The subtitle counts are of segmented speech, so a single character
    // counts only where it stands alone (雨 "rain"), not inside the words
    // built on it (月 in 月亮 "moon"); the book counts stand in for words
    // never heard in films.
    auto spokenFrequency = [&](const QString &form) {
        return inputs.movie.value(form) / movieTotal + 0.2 * inputs.book.value(form) / bookTotal;
    };
    QList<double> spokenScores;
    spokenScores.reserve(rows.size());

    QList<Key> keys;
    keys.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const WordRow &row = rows.at(i);
        // Everything below scales both measures alike.
        double score = 1.0;
        // The counts are of simplified text, so a rare traditional form (妳,
        // 纔) would borrow all of its common partner's (你, 才). Where the
        // simplified form is also written that way in an entry of its own
        // with the same reading, this entry gets only its traditional form's
        // share. Another reading is another word: 幾 jǐ is not 几 jī's variant.
        if (row.traditional != row.simplified
            && ownReadings.contains(row.simplified + row.pinyin.toLower())) {
            const double own = frequency(row.traditional);
            const double partner = frequency(row.simplified);
            score *= std::max(0.05, own / std::max(own + partner, 1e-12));
        }
        const QString formReading = row.simplified + row.pinyin.toLower();
        const SplitForm split = splitForms.value(formReading);
        if (splitsCounts(row) && !ownReadings.contains(formReading) && split.words > 1)
            score *= splitShare(row, split, inputs.book);
        // "variant of" its own simplified partner: below the entry it points to.
        if (isVariantOfOwnPartner(row))
            score /= 1000;
        const double readingTotal = readingTotals.value(row.simplified);
        if (readingTotal > 0) {
            const QString key = row.simplified + row.pinyin.toLower();
            const double share = inputs.readings.value(key) / readingTotal;
            // A reading the counts never saw is rarer than any they saw: 的
            // dī "taxi" is no 5 % of 的 (de is 99.7 % of its counts).
            const double unseen = std::min(kReadingShareFloor, 0.5 * leastReadingShare.value(row.simplified, 1.0));
            score *= share > 0 ? kReadingShareFloor + share : unseen;
        }
        // The reading counts are of the character in any word. A reading
        // whose first sense is a bound form is met inside words (教育 jiào,
        // 给予 jǐ), hardly alone, so where another reading stands alone (教
        // jiāo "to teach", 给 gěi) that one comes first.
        // A name read alike borrows the same counts (教 Jiào).
        if (boundReadings.contains(row.simplified + row.pinyin.toLower())
            && freeCharacters.contains(row.simplified))
            score *= kBoundReadingFactor;
        // Among the entries of one word: common readings first, then names,
        // then entries that only point to another word. A word no other
        // entry writes so keeps its counts: 西安 "see 西安市" is the city.
        const bool pointsAway = row.onlyReferences && meaningfulWords.contains(row.simplified);
        const int tier = (pointsAway ? 2 : 0) + (row.properNoun ? 1 : 0);
        if (pointsAway)
            score /= 1000;
        // A name shares its count with the common word written alike (王
        // Wáng, wáng "king"); a place such as 上海 has it all to itself.
        if (row.properNoun && commonWords.contains(row.simplified))
            score /= 4;
        spokenScores.append(score * spokenFrequency(row.simplified));
        score *= frequency(row.simplified);
        keys.append({score, tier, int(row.simplified.size()), row.definitionCount, i});
    }

    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const Key &x = keys.at(a);
        const Key &y = keys.at(b);
        if (x.score != y.score)
            return x.score > y.score;
        if (x.tier != y.tier)
            return x.tier < y.tier;
        if (x.length != y.length)
            return x.length < y.length;
        if (x.definitions != y.definitions)
            return x.definitions > y.definitions;
        return x.index < y.index;
    });

    WordRanking ranking;
    ranking.ranks.resize(rows.size());
    for (int position = 0; position < order.size(); ++position)
        ranking.ranks[order.at(position)] = position + 1;
    ranking.spokenScores = spokenScores;
    return ranking;
}
