#include "wordnet.h"

#include <QFile>

#include <algorithm>
#include <QSet>

#include <sqlite3.h>

namespace {

const char *const kIndexFiles[] = {"index.noun", "index.verb", "index.adj", "index.adv"};
const char *const kDataFiles[] = {"data.noun", "data.verb", "data.adj", "data.adv"};
const char *const kExceptionFiles[] = {"noun.exc", "verb.exc", "adj.exc", "adv.exc"};

// How many synonyms one sense gives at most: big synsets hold rare words.
constexpr int kMostSynonyms = 8;
// A sense with more narrower words than this is too general to stand for them.
constexpr int kMostNarrowerWords = 12;
// "i" is also the numeral one, "us" the United States: letters and
// two-letter words are left out.
constexpr int kShortestWord = 3;

QString readableWord(QString word)
{
    // Adjectives may carry a syntactic marker: "galore(ip)".
    const int marker = int(word.indexOf(QLatin1Char('(')));
    if (marker > 0)
        word.truncate(marker);
    return word.replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
}

bool isAbbreviation(const QString &word)
{
    int capitals = 0, letters = 0;
    for (const QChar c : word) {
        capitals += c.isUpper();
        letters += c.isLetter();
    }
    return (capitals >= 2 && capitals == letters) || word.contains(QLatin1Char('.'));
}

// "Mr.", "Dr.", "St.": a title written with its period. Lowercase without
// it ("mr") it is no other word, unlike "U.S." ("us"), so it may be short.
bool isDottedTitle(const QString &spelled)
{
    if (spelled.size() < 3 || !spelled.endsWith(QLatin1Char('.')) || !spelled.front().isUpper())
        return false;
    for (qsizetype i = 1; i + 1 < spelled.size(); ++i) {
        if (!spelled.at(i).isLower())
            return false;
    }
    return true;
}

// Lines of a WordNet file, without the licence header (lines starting with spaces).
bool readLines(const QString &path, QList<QByteArray> *lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray all = file.readAll();
    for (const QByteArray &line : all.split('\n')) {
        if (!line.isEmpty() && line.at(0) != ' ')
            lines->append(line);
    }
    return true;
}

} // namespace

QStringList WordNet::synsetWords(const QString &dataLine)
{
    // offset lex_filenum ss_type w_cnt (hex) word lex_id [word lex_id]...
    const QStringList fields = dataLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList words;
    if (fields.size() < 4)
        return words;
    bool ok = false;
    const int count = fields.at(3).toInt(&ok, 16);
    if (!ok)
        return words;
    for (int i = 0; i < count && 4 + 2 * i < fields.size(); ++i) {
        // "US", "U.S.", "USA": lowercase they would be other words ("us").
        const QString &spelled = fields.at(4 + 2 * i);
        const bool title = isDottedTitle(spelled);
        if (isAbbreviation(spelled) && !title)
            continue;
        const QString word = title ? readableWord(spelled.chopped(1)) : readableWord(spelled);
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
    }
    return words;
}

namespace {

// The synsets a data line points to with `symbol`, in order.
QList<qint64> pointerTargets(const QStringList &fields, QLatin1String symbol)
{
    QList<qint64> found;
    if (fields.size() < 4)
        return found;
    bool ok = false;
    const int count = fields.at(3).toInt(&ok, 16);
    const int pointersAt = 4 + 2 * count;
    if (!ok || pointersAt >= fields.size())
        return found;
    // ptr_symbol offset pos source/target, four fields each.
    const int pointers = fields.at(pointersAt).toInt();
    for (int i = 0; i < pointers; ++i) {
        const int at = pointersAt + 1 + 4 * i;
        if (at + 1 < fields.size() && fields.at(at) == symbol)
            found.append(fields.at(at + 1).toLongLong());
    }
    return found;
}

} // namespace

qint64 WordNet::satelliteHead(const QString &dataLine)
{
    const QStringList fields = dataLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 4 || fields.at(2) != QLatin1String("s"))
        return -1;
    const QList<qint64> heads = pointerTargets(fields, QLatin1String("&"));
    return heads.isEmpty() ? -1 : heads.constFirst();
}

QList<qint64> WordNet::hypernyms(const QString &dataLine)
{
    return pointerTargets(dataLine.split(QLatin1Char(' '), Qt::SkipEmptyParts), QLatin1String("@"));
}

bool WordNet::readIndex(const QString &path, PartOfSpeech pos, QString *error)
{
    QList<QByteArray> lines;
    if (!readLines(path, &lines, error))
        return false;
    for (const QByteArray &line : std::as_const(lines)) {
        // lemma pos synset_cnt p_cnt [ptr_symbol]... sense_cnt tagsense_cnt offset...
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 6)
            continue;
        const int pointers = fields.at(3).toInt();
        const int firstOffset = 4 + pointers + 2;
        if (firstOffset >= fields.size())
            continue;
        bool ok = false;
        const qint64 offset = fields.at(firstOffset).toLongLong(&ok);
        if (!ok)
            continue;
        const QString word = readableWord(QString::fromUtf8(fields.at(0)));
        m_firstSynset[pos].insert(word, offset);
        QList<qint64> &senses = m_senses[pos][word];
        for (int i = firstOffset; i < fields.size(); ++i) {
            const qint64 sense = fields.at(i).toLongLong(&ok);
            if (ok)
                senses.append(sense);
        }
        // Senses listed and senses tagged in WordNet's corpus: how much
        // this part of speech is the word's own.
        const qint64 use = fields.at(firstOffset - 1).toLongLong() + fields.at(2).toLongLong();
        m_use[pos].insert(word, use);
    }
    return true;
}

bool WordNet::readData(const QString &path, PartOfSpeech pos, QString *error)
{
    QSet<qint64> needed;
    for (auto it = m_firstSynset[pos].cbegin(); it != m_firstSynset[pos].cend(); ++it)
        needed.insert(it.value());
    QList<QByteArray> lines;
    if (!readLines(path, &lines, error))
        return false;
    for (const QByteArray &line : std::as_const(lines)) {
        const int space = int(line.indexOf(' '));
        const qint64 offset = line.left(space).toLongLong();
        // Every noun's broader senses, for telling what a sense is a kind of.
        if (pos == Noun)
            m_nounHypernyms.insert(offset, hypernyms(QString::fromUtf8(line.left(line.indexOf('|')))));
        // Every adjective: a satellite's head may be no word's first sense.
        if (pos != Adjective && !needed.contains(offset))
            continue;
        const QString text = QString::fromUtf8(line.left(line.indexOf('|')));
        m_synsetWords[pos].insert(offset, synsetWords(text));
        for (const QString &field : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (isDottedTitle(field))
                m_titles.insert(readableWord(field.chopped(1)));
        }
        const qint64 head = satelliteHead(text);
        if (head >= 0)
            m_satelliteHeads.insert(offset, head);
    }
    return true;
}

bool WordNet::readExceptions(const QString &path, QString *error)
{
    QList<QByteArray> lines;
    if (!readLines(path, &lines, error))
        return false;
    for (const QByteArray &line : std::as_const(lines)) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        QStringList &lemmas = m_forms[readableWord(fields.at(0))];
        for (int i = 1; i < fields.size(); ++i) {
            const QString lemma = readableWord(fields.at(i));
            if (!lemmas.contains(lemma))
                lemmas.append(lemma);
        }
    }
    return true;
}

// Spelling rules leave stems under three letters alone ("us" is no stem of
// "using"), so the verbs that short get their regular forms listed: "goes",
// "going", "doing", "being". A form WordNet knows as a word of its own
// ("bed", "dos") is not one of them.
void WordNet::addShortVerbForms()
{
    for (auto it = m_firstSynset[Verb].cbegin(); it != m_firstSynset[Verb].cend(); ++it) {
        const QString &verb = it.key();
        if (verb.size() > 2 || verb.contains(QLatin1Char(' ')))
            continue;
        const QString ending = verb.endsWith(QLatin1Char('o')) ? QStringLiteral("es") : QStringLiteral("s");
        for (const QString &form : {verb + ending, verb + QStringLiteral("ing")}) {
            const bool ownWord = knows(form) && !form.endsWith(QLatin1String("ing"));
            if (!ownWord && !m_forms.value(form).contains(verb))
                m_forms[form].append(verb);
        }
    }
}

bool WordNet::read(const QString &folder, QString *error)
{
    for (int pos = 0; pos < PartsOfSpeech; ++pos) {
        const QString base = folder + QLatin1Char('/');
        if (!readIndex(base + QLatin1String(kIndexFiles[pos]), PartOfSpeech(pos), error)
            || !readData(base + QLatin1String(kDataFiles[pos]), PartOfSpeech(pos), error)
            || !readExceptions(base + QLatin1String(kExceptionFiles[pos]), error))
            return false;
    }
    addShortVerbForms();
    collectNarrowerWords();
    return true;
}

// "fridge" is WordNet's "electric refrigerator, fridge", a kind of
// "refrigerator, icebox": the only one-word name of its sense, it is best
// found through the sense it is a kind of.
void WordNet::collectNarrowerWords()
{
    QHash<qint64, QStringList> narrower;
    for (auto it = m_firstSynset[Noun].cbegin(); it != m_firstSynset[Noun].cend(); ++it) {
        const QString &word = it.key();
        if (word.size() < kShortestWord || word.contains(QLatin1Char(' ')) || !isMostly(word, Noun, false))
            continue;
        const QStringList members = m_synsetWords[Noun].value(*it);
        if (!members.contains(word))
            continue; // written otherwise in its sense ("US")
        const bool alone = std::none_of(members.cbegin(), members.cend(), [&](const QString &other) {
            return other != word && !other.contains(QLatin1Char(' '));
        });
        if (!alone)
            continue;
        for (const qint64 broader : m_nounHypernyms.value(*it))
            narrower[broader].append(word);
    }
    for (auto it = narrower.cbegin(); it != narrower.cend(); ++it) {
        if (it.value().size() <= kMostNarrowerWords)
            m_narrowerWords.insert(it.key(), it.value());
    }
}

QStringList WordNet::narrowerWords(const QString &noun) const
{
    if (noun.size() < kShortestWord || !isMostly(noun, Noun, false))
        return {};
    const auto first = m_firstSynset[Noun].constFind(noun);
    if (first == m_firstSynset[Noun].constEnd() || !m_synsetWords[Noun].value(*first).contains(noun))
        return {};
    QStringList words = m_narrowerWords.value(*first);
    words.removeAll(noun);
    return words;
}

bool WordNet::isMostly(const QString &word, PartOfSpeech pos, bool verb) const
{
    // Among the parts of speech the sense can be: a verb's, or the others.
    qint64 best = -1;
    PartOfSpeech bestPos = pos;
    for (int other = 0; other < PartsOfSpeech; ++other) {
        if ((other == Verb) != verb)
            continue;
        const qint64 use = m_use[other].value(word, -1);
        if (use > best) {
            best = use;
            bestPos = PartOfSpeech(other);
        }
    }
    return best >= 0 && bestPos == pos;
}

bool WordNet::isMostlyVerb(const QString &word) const
{
    const qint64 verbUse = m_use[Verb].value(word, -1);
    if (verbUse < 0)
        return false;
    for (int other = 0; other < PartsOfSpeech; ++other) {
        if (other != Verb && m_use[other].value(word, -1) > verbUse)
            return false;
    }
    return true;
}

bool WordNet::isOwnSense(const QString &word, PartOfSpeech pos, qint64 synset) const
{
    if (!isMostly(word, pos, pos == Verb))
        return false;
    const auto first = m_firstSynset[pos].constFind(word);
    if (first == m_firstSynset[pos].constEnd())
        return false;
    // Its first sense is this one, the cluster this one belongs to, or one of its cluster.
    const qint64 head = m_satelliteHeads.value(synset, -1);
    const qint64 ownHead = m_satelliteHeads.value(*first, -1);
    return *first == synset || *first == head || ownHead == synset || (head >= 0 && ownHead == head);
}

QStringList WordNet::words() const
{
    QSet<QString> all;
    for (int pos = 0; pos < PartsOfSpeech; ++pos) {
        for (auto it = m_firstSynset[pos].cbegin(); it != m_firstSynset[pos].cend(); ++it)
            all.insert(it.key());
    }
    for (auto it = m_forms.cbegin(); it != m_forms.cend(); ++it)
        all.insert(it.key());
    return QStringList(all.cbegin(), all.cend());
}

bool WordNet::knows(const QString &word) const
{
    for (int pos = 0; pos < PartsOfSpeech; ++pos) {
        if (m_firstSynset[pos].contains(word))
            return true;
    }
    return false;
}

QSet<qint64> WordNet::sensesOf(const QString &word, PartOfSpeech pos) const
{
    QSet<qint64> senses;
    for (const qint64 sense : m_senses[pos].value(word)) {
        senses.insert(sense);
        if (const auto head = m_satelliteHeads.constFind(sense); head != m_satelliteHeads.constEnd())
            senses.insert(*head);
    }
    return senses;
}

bool WordNet::isKindOf(const QString &noun, const QString &broader) const
{
    // Only a word that is mostly a noun names kinds: "whole (fish, road etc)"
    // is the adjective.
    const auto first = m_firstSynset[Noun].constFind(noun);
    const QList<qint64> targets = m_senses[Noun].value(broader);
    if (first == m_firstSynset[Noun].constEnd() || targets.isEmpty() || !isMostly(broader, Noun, false))
        return false;
    // WordNet's noun hierarchy is under twenty levels deep.
    constexpr int kDeepest = 20;
    QList<qint64> level{*first};
    QSet<qint64> seen;
    for (int depth = 0; depth < kDeepest && !level.isEmpty(); ++depth) {
        QList<qint64> next;
        for (const qint64 sense : std::as_const(level)) {
            for (const qint64 up : m_nounHypernyms.value(sense)) {
                if (targets.contains(up))
                    return true;
                if (!seen.contains(up)) {
                    seen.insert(up);
                    next.append(up);
                }
            }
        }
        level = next;
    }
    return false;
}

bool WordNet::shareASense(const QString &a, const QString &b) const
{
    for (int pos = 0; pos < PartsOfSpeech; ++pos) {
        const QList<qint64> others = m_senses[pos].value(b);
        for (const qint64 sense : m_senses[pos].value(a)) {
            if (others.contains(sense))
                return true;
        }
    }
    return false;
}

bool WordNet::alike(const QString &a, const QString &b) const
{
    if (a == b)
        return true;
    // Each one's commonest sense is among the other's senses: "clever" is
    // no "quick" for meaning "apt, clever" in quick's fifth sense only, nor
    // "debate" an "argument", whose commonest sense is a statement.
    const auto commonestIn = [this](const QString &word, const QSet<qint64> &senses, PartOfSpeech pos) {
        const QList<qint64> own = m_senses[pos].value(word);
        if (own.isEmpty())
            return false;
        return senses.contains(own.first()) || senses.contains(m_satelliteHeads.value(own.first(), -1));
    };
    for (int pos = 0; pos < PartsOfSpeech; ++pos) {
        const PartOfSpeech part = PartOfSpeech(pos);
        // In the part of speech both mostly are: "abroad" is an adverb first.
        const bool both = isMostly(a, part, part == Verb) && isMostly(b, part, part == Verb);
        if (both && commonestIn(a, sensesOf(b, part), part) && commonestIn(b, sensesOf(a, part), part))
            return true;
    }
    return false;
}

QStringList WordNet::synonyms(const QString &word, bool verb) const
{
    QStringList found;
    const PartOfSpeech verbs[] = {Verb};
    const PartOfSpeech others[] = {Noun, Adjective, Adverb};
    if (word.size() < kShortestWord)
        return found;
    const auto add = [&](PartOfSpeech pos) {
        const auto first = m_firstSynset[pos].constFind(word);
        if (first == m_firstSynset[pos].constEnd())
            return;
        QStringList words = m_synsetWords[pos].value(*first);
        // "us" as written in this sense was "US": another word.
        if (!words.contains(word) || !isMostly(word, pos, verb))
            return;
        // "quick, speedy" is a satellite of "fast": the cluster's head says it too.
        if (const auto head = m_satelliteHeads.constFind(*first); head != m_satelliteHeads.constEnd())
            words += m_synsetWords[pos].value(*head);
        for (const QString &other : std::as_const(words)) {
            if (other != word && !found.contains(other) && found.size() < kMostSynonyms
                && (other.size() >= kShortestWord || m_titles.contains(other))
                && isOwnSense(other, pos, *first))
                found.append(other);
        }
    };
    if (verb) {
        for (PartOfSpeech pos : verbs)
            add(pos);
    } else {
        for (PartOfSpeech pos : others)
            add(pos);
    }
    return found;
}

bool writeEnglishForms(sqlite3 *db, const WordNet &wordNet, QString *error)
{
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_exec(db,
                     "CREATE TABLE english_forms(form TEXT NOT NULL, place INTEGER NOT NULL, "
                     "lemma TEXT NOT NULL, PRIMARY KEY(form, place)) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO english_forms VALUES (?,?,?)", -1, &insert, nullptr)
               != SQLITE_OK) {
        *error = QStringLiteral("english_forms: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    bool ok = true;
    const QHash<QString, QStringList> &forms = wordNet.forms();
    for (auto it = forms.cbegin(); ok && it != forms.cend(); ++it) {
        for (int place = 0; ok && place < it.value().size(); ++place) {
            const QByteArray form = it.key().toUtf8();
            const QByteArray lemma = it.value().at(place).toUtf8();
            sqlite3_bind_text(insert, 1, form.constData(), int(form.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, place);
            sqlite3_bind_text(insert, 3, lemma.constData(), int(lemma.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    }
    if (!ok)
        *error = QStringLiteral("english_forms: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(insert);
    return ok;
}
