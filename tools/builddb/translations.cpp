#include "translations.h"

#include <QSet>

#include <algorithm>

#include "englishforms.h"
#include "searchtext.h"

namespace {

// The English words a learner may look an entry up by in one word: its
// senses and the head words of its longer senses.
QStringList linkableWords(const WordRow &row)
{
    QStringList words;
    for (const EnglishKey &key : englishKeys(row.english)) {
        if (key.tier <= KeyTier::HeadWord && !key.term.contains(QLatin1Char(' '))
            && !words.contains(key.term))
            words.append(key.term);
    }
    return words;
}

// The sentence's words with their singulars, so "three months" can link
// "month" to 月: "boxes" gives "box", "cities" "city", "books" "book".
QSet<QString> wordsWithSingulars(const QString &english)
{
    QSet<QString> words;
    for (const QString &word : englishWords(english)) {
        words.insert(word);
        for (const QString &singular : singularForms(word))
            words.insert(singular);
    }
    return words;
}

// The pairs of words one sentence pair may link: (English word, simplified form).
using Candidates = QList<std::pair<QString, QString>>;

// For each written form in either script, the simplified forms of its
// entries and the English words each may translate.
class LinkableForms
{
public:
    explicit LinkableForms(const QList<WordRow> &rows)
    {
        for (const WordRow &row : rows) {
            const QStringList words = linkableWords(row);
            if (words.isEmpty())
                continue;
            for (const QString &form : {row.simplified, row.traditional}) {
                QHash<QString, QStringList> &bySimplified = m_forms[form];
                QStringList &known = bySimplified[row.simplified];
                for (const QString &word : words) {
                    if (!known.contains(word))
                        known.append(word);
                }
            }
        }
    }

    // (English word, simplified form) pairs a sentence pair allows.
    Candidates candidatesOf(const QSet<QString> &english, const QStringList &pieces) const
    {
        QSet<std::pair<QString, QString>> found;
        for (const QString &piece : pieces) {
            const auto forms = m_forms.constFind(piece);
            if (forms == m_forms.constEnd())
                continue;
            for (auto it = forms->cbegin(); it != forms->cend(); ++it) {
                for (const QString &word : it.value()) {
                    if (english.contains(word))
                        found.insert({word, it.key()});
                }
            }
        }
        return {found.cbegin(), found.cend()};
    }

private:
    QHash<QString, QHash<QString, QStringList>> m_forms;
};

// Dice's coefficient of each candidate pair: how often the two occur
// together against how often each occurs where it could be linked at all.
QHash<std::pair<QString, QString>, double> associations(const QList<Candidates> &sentences)
{
    QHash<QString, int> english, chinese;
    QHash<std::pair<QString, QString>, int> together;
    for (const Candidates &sentence : sentences) {
        QSet<QString> seenEnglish, seenChinese;
        for (const auto &candidate : sentence) {
            ++together[candidate];
            seenEnglish.insert(candidate.first);
            seenChinese.insert(candidate.second);
        }
        for (const QString &word : seenEnglish)
            ++english[word];
        for (const QString &form : seenChinese)
            ++chinese[form];
    }
    QHash<std::pair<QString, QString>, double> dice;
    for (auto it = together.cbegin(); it != together.cend(); ++it)
        dice.insert(it.key(), 2.0 * it.value()
                                  / (english.value(it.key().first) + chinese.value(it.key().second)));
    return dice;
}

} // namespace

TranslationLinks::TranslationLinks(const QList<SentencePair> &pairs, const QList<WordRow> &rows,
                                   const Segmenter &segment)
{
    const LinkableForms forms(rows);
    QList<Candidates> sentences;
    sentences.reserve(pairs.size());
    for (const SentencePair &pair : pairs) {
        const QStringList pieces = segment(pair.chinese);
        for (const QString &piece : pieces)
            ++m_occurrences[piece];
        m_words += pieces.size();
        sentences.append(forms.candidatesOf(wordsWithSingulars(pair.english), pieces));
    }
    const auto dice = associations(sentences);
    for (Candidates &sentence : sentences) {
        // Ties in a fixed order, so every build links alike.
        std::sort(sentence.begin(), sentence.end(), [&dice](const auto &a, const auto &b) {
            const double left = dice.value(a), right = dice.value(b);
            return left != right ? left > right : a < b;
        });
        QSet<QString> linkedEnglish, linkedChinese;
        for (const auto &[word, form] : sentence) {
            if (linkedEnglish.contains(word) || linkedChinese.contains(form))
                continue;
            linkedEnglish.insert(word);
            linkedChinese.insert(form);
            ++m_links[word][form];
        }
    }
}

int TranslationLinks::links(const QString &englishWord, const QString &simplified) const
{
    return m_links.value(englishWord).value(simplified);
}
