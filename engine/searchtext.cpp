#include "searchtext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

bool isCjk(QChar c)
{
    // Takes in kana and CJK punctuation as well as the characters. Both halves of a surrogate pair
    // count too, so anything beyond the basic plane is treated as Chinese and never ends up in an
    // English key.
    const ushort u = c.unicode();
    return (u >= 0x2e80 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) || c.isSurrogate();
}

// Brackets hold remarks ("(bound form)", "(coll.)") and readings ("[ge4]").
QString withoutBracketed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Both bracket types share one depth, so nested remarks vanish whole. A stray closing bracket
    // is dropped without going below zero, and an unclosed opening one swallows the rest. The
    // spaces around a remark stay, so callers collapse them afterwards.
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            if (depth > 0)
                --depth;
        } else if (depth == 0) {
            out.append(c);
        }
    }
    return out;
}

// Labels a definition may start with that say how, not what.
// ("old " is not one: "old friends" means friends of long standing.)
const char *const kLeadingLabels[] = {"lit. ", "fig. ", "coll. ", "also "};

QString withoutLeadingLabels(QString s)
{
    // One pass in array order, so "lit. fig. x" loses both labels. The text must already be
    // lowercase and free of leading spaces, or startsWith() misses them.
    for (const char *label : kLeadingLabels) {
        if (s.startsWith(QLatin1String(label)))
            s = s.mid(int(qstrlen(label)));
    }
    return s;
}

} // namespace

// Words that are never a sense's head word.
bool isFunctionWord(const QString &word)
{
    static const QSet<QString> words = {
        QStringLiteral("a"),   QStringLiteral("an"),   QStringLiteral("the"), QStringLiteral("to"),
        QStringLiteral("of"),  QStringLiteral("for"),  QStringLiteral("in"),  QStringLiteral("on"),
        QStringLiteral("at"),  QStringLiteral("by"),   QStringLiteral("with"), QStringLiteral("and"),
        QStringLiteral("or"),  QStringLiteral("sb"),   QStringLiteral("sth"), QStringLiteral("one's"),
        QStringLiteral("sb's"), QStringLiteral("be"),  QStringLiteral("etc"), QStringLiteral("from"),
        QStringLiteral("as"),  QStringLiteral("is"),   QStringLiteral("up"),  QStringLiteral("out"),
    };
    return words.contains(word);
}

namespace {

// Finds definitions that point to another entry or describe usage instead of giving a meaning.
// Most alternatives are anchored at the start, so the text must come in trimmed and lowercase.
bool isReferenceDefinition(const QString &lowered)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:old |erhua |archaic |japanese )?variant of|^see |^see also|^abbr\\. for|^surname "
        // How the character is used, not what it means: "used in 老挝", "used 老挝".
        "|^used (?:in|erroneously|esp\\.|narrowly|broadly|with) |^used [\\x{3400}-\\x{9fff}]"));
    return lowered.contains(pattern);
}

// The word a several-word sense is about: "mobile phone" -> "phone",
// "book of songs" -> "book".
QString headWord(const QStringList &words)
{
    static const QSet<QString> linking = {QStringLiteral("of"), QStringLiteral("for"),
                                          QStringLiteral("with"), QStringLiteral("in"),
                                          QStringLiteral("on"), QStringLiteral("that"),
                                          QStringLiteral("which"), QStringLiteral("used")};
    // The search for a linking word starts at 1, so one in first place doesn't cut everything
    // away. "book of songs" gives end = 1 and "book"; "mobile phone" has no link, so end = 2 and
    // the backward walk finds "phone". If only function words precede the cut, the result is
    // empty.
    int end = int(words.size());
    for (int i = 1; i < words.size(); ++i) {
        if (linking.contains(words.at(i))) {
            end = i;
            break;
        }
    }
    for (int i = end - 1; i >= 0; --i) {
        if (!isFunctionWord(words.at(i)))
            return words.at(i);
    }
    return QString();
}

// Syllables are spelt with plain letters, "ü" as "u" ("lue", "nue"), and include rare ones such as
// "ng" and "r". The list is built and sorted once, then shared by all callers.
const QStringList &pinyinSyllables()
{
    static const QStringList syllables = [] {
        const QString all = QStringLiteral(
            "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu "
            "ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong "
            "chou chu chua chuai chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo "
            "da dai dan dang dao de dei den deng di dia dian diao die ding diu dong dou du duan "
            "dui dun duo e ei en eng er fa fan fang fei fen feng fo fou fu ga gai gan gang gao "
            "ge gei gen geng gong gou gu gua guai guan guang gui gun guo ha hai han hang hao he "
            "hei hen heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie "
            "jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke kei ken keng kong kou ku "
            "kua kuai kuan kuang kui kun kuo la lai lan lang lao le lei leng li lia lian liang "
            "liao lie lin ling liu lo long lou lu luan lue lun luo ma mai man mang mao me mei "
            "men meng mi mian miao mie min ming miu mo mou mu na nai nan nang nao ne nei nen "
            "neng ni nian niang niao nie nin ning niu nong nou nu nuan nue nuo o ou pa pai pan "
            "pang pao pei pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang qiao "
            "qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng ri rong rou ru rua "
            "ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she shei "
            "shen sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su suan "
            "sui sun suo ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui "
            "tun tuo wa wai wan wang wei wen weng wo wu xi xia xian xiang xiao xie xin xing xiong "
            "xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun za "
            "zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi "
            "zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun "
            "zuo m n ng hm hng r");
        QStringList list = all.split(QLatin1Char(' '));
        // Longest first, so "xian" is tried before "xi" + "an".
        std::stable_sort(list.begin(), list.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return list;
    }();
    return syllables;
}

// The syllables that start with a letter, longest first.
const QStringList &syllablesStartingWith(QChar letter)
{
    static const QHash<QChar, QStringList> byLetter = [] {
        QHash<QChar, QStringList> map;
        for (const QString &syllable : pinyinSyllables())
            map[syllable.front()].append(syllable);
        return map;
    }();
    static const QStringList none;
    const auto it = byLetter.constFind(letter);
    return it == byLetter.constEnd() ? none : *it;
}

// An empty piece would match at once; splitSyllables() returns before asking when no letters are
// left.
bool startsSomeSyllable(QStringView piece)
{
    for (const QString &syllable : pinyinSyllables()) {
        if (syllable.startsWith(piece))
            return true;
    }
    return false;
}

// Splits `text` into syllables, whole syllables preferred (longest first),
// a syllable's start allowed only at the very end. Worked from the end
// backwards, so any length takes one pass and no recursion: whether the text
// from each position splits is known before that position is tried.
bool splitSyllables(const QString &text, PinyinReading *reading)
{
    const int length = int(text.size());
    std::vector<bool> splits(size_t(length) + 1, false);
    splits[size_t(length)] = true;
    auto partialAt = [&](int from) {
        const QStringView rest = QStringView(text).mid(from);
        return rest.size() <= 5 && startsSomeSyllable(rest);
    };
    auto wholeAt = [&](int from) -> const QString * {
        for (const QString &syllable : syllablesStartingWith(text.at(from))) {
            if (QStringView(text).mid(from).startsWith(syllable)
                && splits[size_t(from + syllable.size())])
                return &syllable;
        }
        return nullptr;
    };
    for (int from = length - 1; from >= 0; --from)
        splits[size_t(from)] = wholeAt(from) != nullptr || partialAt(from);
    if (!splits[0])
        return false;
    for (int from = 0; from < length;) {
        if (const QString *syllable = wholeAt(from)) {
            reading->syllables.append(*syllable);
            from += int(syllable->size());
        } else {
            reading->syllables.append(text.mid(from));
            reading->lastIsPartial = true;
            break;
        }
    }
    return true;
}

// "to run", "(coll.) to run": a verb's sense.
bool isVerbSense(const QString &text)
{
    return withoutLeadingLabels(withoutBracketed(text.toLower()).simplified())
        .startsWith(QLatin1String("to "));
}

// Senses a learner rarely meets on their own: bound forms, literary, archaic
// or dialect uses, figurative, slang, vulgar or humorous ones, and senses "used mostly
// in" a few words (水 "to swim").
bool isRestrictedUse(const QString &lowered)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\((?:bound form|literary|archaic|old|dialect|classical|fig\\.|(?:internet )?slang|vulgar|"
        "derog\\.|euphemism)\\)|\\(humorous\\b|\\(used (?:mostly |only )?in "
        "|^\\s*\\((?:after|before|following|preceding) "));
    return lowered.contains(pattern);
}

// "lit. a dog who catches mice", "fig. ...": a gloss, not a name for the thing.
bool isLiteralGloss(const QString &text)
{
    const QString lowered = withoutBracketed(text.toLower()).simplified();
    return lowered.startsWith(QLatin1String("lit. ")) || lowered.startsWith(QLatin1String("fig. "));
}

// "Taiwan pr. [bu4 fen4]": how the word is said elsewhere, not what it means.
bool isPronunciationNote(const QString &definition)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:\\w+ )?pr\\. "), QRegularExpression::CaseInsensitiveOption);
    return definition.contains(pattern);
}

// "Beijing, capital of the People's Republic of China": the name a
// description of a place or person starts with.
QString namedBeforeComma(const QString &definition)
{
    const QString trimmed = definition.trimmed();
    const int comma = int(trimmed.indexOf(QLatin1Char(',')));
    // The capital marks a name, so the definition must arrive in its original case. A comma in
    // first place, or none at all, gives no name.
    if (comma <= 0 || !trimmed.at(0).isUpper())
        return QString();
    const QString name = normalizeEnglish(trimmed.left(comma));
    // Fewer than three spaces means at most three words; a longer run before the comma is more
    // likely a phrase than a name.
    return name.count(QLatin1Char(' ')) < 3 ? name : QString();
}

// "wait for" -> "wait": one verb and the particle it takes.
QString withoutParticle(const QString &sense)
{
    // Expects normalized text, with "to " already gone. The pattern spans the whole sense, so
    // "look forward to" doesn't match and is left alone.
    static const QRegularExpression pattern(
        QStringLiteral("^([a-z'-]+) (?:for|to|at|with|about|on|up|out|off|down)$"));
    const QRegularExpressionMatch match = pattern.match(sense);
    return match.hasMatch() ? match.captured(1) : QString();
}

// "break out", "give up": a verb and an adverb, which together often mean
// something else ("to erupt", "to abandon").
bool hasAdverbParticle(const QString &sense)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z'-]+ (?:up|out|off|down)$"));
    return pattern.match(sense).hasMatch();
}

// "have a fever", "have fever" -> "fever": the thing a verb sense says one has,
// which a learner looks up by its noun.
QString hadThing(const QString &sense)
{
    static const QRegularExpression pattern(QStringLiteral("^have (?:a |an )?([a-z'-]+)$"));
    const QRegularExpressionMatch match = pattern.match(sense);
    return match.hasMatch() ? match.captured(1) : QString();
}

// "be angry", "get angry" -> "angry": the state a verb sense names.
QString withoutCopula(const QString &sense)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:be|get|become|feel) ([a-z'-]+)$"));
    const QRegularExpressionMatch match = pattern.match(sense);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

// The order of steps matters: "(coll.) To study!" is lowercased, loses its remark, has its spaces
// collapsed so that "to " stands at the front, loses that, and is trimmed to "study". Text made
// only of remarks or punctuation comes out empty, which callers must check.
QString normalizeEnglish(const QString &text)
{
    QString s = withoutBracketed(text.toLower());
    QString kept;
    kept.reserve(s.size());
    for (const QChar c : std::as_const(s)) {
        // A space rather than nothing, so that words on either side of Chinese text or a "|" don't
        // run together.
        if (isCjk(c) || c == QLatin1Char('|'))
            kept.append(QLatin1Char(' '));
        else
            kept.append(c);
    }
    s = withoutLeadingLabels(kept.simplified());
    // "to study" is "study"; "a man" is "man".
    for (const char *lead : {"to ", "a ", "an ", "the "}) {
        if (s.startsWith(QLatin1String(lead))) {
            s = s.mid(int(qstrlen(lead)));
            // Only one lead is dropped: "to the end" becomes "the end", not "end".
            break;
        }
    }
    // The space is in the set because removing a mark can expose one: "run -" loses the hyphen,
    // then the space.
    static const QString outerPunctuation = QStringLiteral(" .,;:!?\"'~-");
    while (!s.isEmpty() && outerPunctuation.contains(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && outerPunctuation.contains(s.back()))
        s.chop(1);
    return s;
}

QString verbSenseKey(const QString &normalizedSense)
{
    return QStringLiteral("to ") + normalizedSense;
}

QString withoutArticles(const QString &normalizedPhrase)
{
    QStringList kept;
    const QStringList words = normalizedPhrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (word != QLatin1String("a") && word != QLatin1String("an") && word != QLatin1String("the"))
            kept.append(word);
    }
    return kept.isEmpty() ? normalizedPhrase : kept.join(QLatin1Char(' '));
}

bool asksForVerb(const QString &text)
{
    const QString simplified = text.simplified().toLower();
    return simplified.startsWith(QLatin1String("to ")) && simplified.size() > 3;
}

bool asksForNoun(const QString &text)
{
    const QStringList words = text.simplified().toLower().split(QLatin1Char(' '));
    return words.size() == 2 && (words.first() == QLatin1String("a") || words.first() == QLatin1String("an"));
}

QStringList englishWords(const QString &text)
{
    QStringList words;
    QString word;
    const QString lowered = text.toLower();
    auto flush = [&] {
        // Apostrophes and hyphens are accepted once a word has begun, so they can be left hanging
        // at its end; "dogs'" is cut back to "dogs" here.
        while (!word.isEmpty() && !word.back().isLetterOrNumber())
            word.chop(1);
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    for (const QChar c : lowered) {
        const bool inner = (c == QLatin1Char('\'') || c == QLatin1Char('-')) && !word.isEmpty();
        // Chinese characters count as letters for Qt, hence the extra test that makes them word
        // breaks.
        if ((c.isLetterOrNumber() && !isCjk(c)) || inner)
            word.append(c);
        else
            flush();
    }
    // Text may end inside a word, which no separator has flushed yet.
    flush();
    return words;
}

QString englishSentenceKey(const QString &text)
{
    return englishWords(normalizeEnglish(text)).join(QLatin1Char(' '));
}

QList<EnglishKey> englishKeys(const QString &english)
{
    QList<EnglishKey> keys;
    const QStringList definitions = english.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int position = 0; position < definitions.size(); ++position) {
        const QString &definition = definitions.at(position);
        if (isPronunciationNote(definition))
            continue;
        for (const QString &word : englishWords(withoutBracketed(definition)))
            keys.append({word, KeyTier::AnyWord, position});
        const QString lowered = definition.trimmed().toLower();
        // "supermarket (abbr. for 超級市場)" still says what it means.
        if (isReferenceDefinition(lowered) || withoutBracketed(lowered).contains(QLatin1String("abbr. for")))
            continue;
        // "...OK?" (吧) is said after a sentence: a use, not the word's meaning.
        const bool bound = isRestrictedUse(lowered) || lowered.startsWith(QLatin1String("..."));
        const QString whole = normalizeEnglish(definition);
        if (!whole.isEmpty())
            keys.append({whole, KeyTier::WholeSense, position, 0, 1, bound, isVerbSense(definition)});
        const QString name = namedBeforeComma(definition);
        if (!name.isEmpty()) {
            keys.append({name, KeyTier::SenseItem, position, 0, 2, bound});
            // "Beijing municipality, capital of ...": a two-word name whose
            // first word names it too, as in a short sense of its own.
            const QStringList nameWords = englishWords(name);
            if (nameWords.size() == 2 && !isFunctionWord(nameWords.first()))
                keys.append({nameWords.first(), KeyTier::HeadWord, position, 0, 1, bound, false, false, true});
        }
        const QStringList items = withoutBracketed(definition).split(QLatin1Char(';'));
        for (int itemIndex = 0; itemIndex < items.size(); ++itemIndex) {
            const QString normalized = normalizeEnglish(items.at(itemIndex));
            if (normalized.isEmpty())
                continue;
            const bool verb = isVerbSense(items.at(itemIndex));
            if (items.size() > 1)
                keys.append({normalized, KeyTier::SenseItem, position, itemIndex, int(items.size()), bound, verb});
            // "to wait for" is also what a learner means by "wait".
            for (const QString &loose : {withoutParticle(normalized), withoutCopula(normalized)}) {
                if (verb && !loose.isEmpty())
                    keys.append({loose, KeyTier::SenseItem, position, itemIndex, int(items.size()), bound, verb, true,
                                 false, hasAdverbParticle(normalized)});
            }
            // 发烧 "to have a fever" is the word for "fever": a loose sense of
            // the noun, where having it is what the entry means first (玩 "to
            // play/to have fun" is no word for "fun").
            const QString had = verb && position == 0 ? hadThing(normalized) : QString();
            if (!had.isEmpty())
                keys.append({had, KeyTier::SenseItem, position, itemIndex, int(items.size()), bound, false, true});
            // "he or him": either word is the sense. Only single words: "or"
            // in "looking or feeling sickly" joins less than the whole.
            const QStringList alternatives = normalized.split(QLatin1String(" or "));
            if (alternatives.size() > 1
                && normalized.count(QLatin1Char(' ')) == 2 * (alternatives.size() - 1)) {
                for (const QString &alternative : alternatives)
                    keys.append({alternative, KeyTier::SenseItem, position, itemIndex, int(items.size()), bound});
            }
            const QStringList words = englishWords(normalized);
            if (words.size() < 2)
                continue;
            // Two-letter words are mostly abbreviations ("Mr Goody-goody").
            const bool twoWordName = words.size() == 2 && !verb && !isFunctionWord(words.first())
                                     && words.first().size() > 2 && !isLiteralGloss(items.at(itemIndex));
            if (!isFunctionWord(words.first()))
                keys.append({words.first(), KeyTier::HeadWord, position, itemIndex, 1, bound, false, false, twoWordName});
            const QString head = headWord(words);
            if (!head.isEmpty())
                keys.append({head, KeyTier::HeadWord, position, itemIndex, 1, bound, false, false, twoWordName});
        }
    }
    return keys;
}

QString tonelessPinyin(const QString &text)
{
    // Decomposing splits each marked vowel into a plain letter plus combining marks, which the
    // loop then drops; without it "ō" would stay a single character. The dots of "ü" go the same
    // way.
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (int i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        const ushort u = c.unicode();
        if ((u >= 0x0300 && u <= 0x036f) || c.isSpace() || c == QLatin1Char('\''))
            continue;
        // "u:" is a way to type "ü", so "lu:", "lv" and "lü" all become "lu". Other colons stay,
        // as do tone digits: "lu:4" gives "lu4".
        if (c == QLatin1Char(':') && i > 0 && decomposed.at(i - 1) == QLatin1Char('u'))
            continue;
        out.append(c == QLatin1Char('v') ? QLatin1Char('u') : c);
    }
    return out;
}

const QStringList &allPinyinSyllables()
{
    return pinyinSyllables();
}

PinyinReading readPinyin(const QString &text)
{
    PinyinReading reading;
    const QString lowered = text.toLower();
    const QStringList pieces = lowered.split(QRegularExpression(QStringLiteral("[\\s']+")),
                                             Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return reading;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        for (const QChar c : piece) {
            if (c < QLatin1Char('a') || c > QLatin1Char('z'))
                return reading;
        }
        PinyinReading part;
        if (!splitSyllables(piece, &part))
            return reading;
        // A syllable's start is allowed only where the typing is.
        if (part.lastIsPartial && i + 1 < pieces.size())
            return reading;
        reading.syllables += part.syllables;
        reading.lastIsPartial = part.lastIsPartial;
    }
    reading.valid = true;
    return reading;
}
