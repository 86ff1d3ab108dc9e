// The scene's card browser, one-tap HSK decks and the tone drill: the
// parts of Study beside the review session.
#include "study.h"

#include <QDateTime>

#include "tonedrill.h"
#include "wordlookup.h"

namespace {

// Upper bound that browse() puts on the number of rows, whatever the caller asks for.
constexpr int kBrowseLimit = 5000;
// HSK 3.0 has seven: 1-6 and the 7-9 band; HSK 2.0 six.
constexpr int kHskLevels = 7;

QString kindName(CardKind kind)
{
    // There is no default case, so a compiler can warn when a new kind is left out; the empty
    // string below is for a value outside the enumerators.
    switch (kind) {
    case CardKind::Recognition: return QStringLiteral("recognition");
    case CardKind::Recall: return QStringLiteral("recall");
    case CardKind::Tones: return QStringLiteral("tones");
    }
    return QString();
}

QString stateName(fsrs::State state)
{
    switch (state) {
    case fsrs::State::New: return QStringLiteral("new");
    case fsrs::State::Learning: return QStringLiteral("learning");
    case fsrs::State::Review: return QStringLiteral("review");
    case fsrs::State::Relearning: return QStringLiteral("relearning");
    }
    return QString();
}

// An unknown or empty name is not an error: it falls through to the order by due time.
BrowseOrder browseOrder(const QString &name)
{
    if (name == QLatin1String("lapses"))
        return BrowseOrder::Lapses;
    if (name == QLatin1String("added"))
        return BrowseOrder::Added;
    return BrowseOrder::Due;
}

} // namespace

QVariantList Study::browse(const QString &query, const QString &order, int limit)
{
    // Read once, so that dueNow and buried are judged at the same instant in every row.
    const std::int64_t at = now();
    QVariantList list;
    // The store takes a negative limit as "all", but here -1 becomes 0 and lists nothing; 9000
    // becomes 5000.
    const int count = qBound(0, limit, kBrowseLimit);
    for (const BrowsedCard &b : m_store->browse(query, browseOrder(order), count, &m_browseMatches)) {
        const StudyWord &w = b.card.word;
        // dueNow looks at the schedule alone, so a suspended or buried card can have it set as
        // well.
        list.append(QVariantMap{
            {QStringLiteral("id"), qint64(b.card.id)},
            {QStringLiteral("kind"), kindName(b.card.kind)},
            {QStringLiteral("wordsKey"), w.wordsKey},
            {QStringLiteral("traditional"), w.traditional},
            {QStringLiteral("simplified"), w.simplified},
            {QStringLiteral("pinyin"), w.pinyin},
            {QStringLiteral("toneNums"), w.toneNums},
            {QStringLiteral("english"), w.english},
            {QStringLiteral("state"), stateName(b.card.schedule.state)},
            {QStringLiteral("due"), QDateTime::fromMSecsSinceEpoch(b.card.schedule.due)},
            {QStringLiteral("dueNow"), b.card.schedule.due <= at},
            {QStringLiteral("lapses"), b.card.schedule.lapses},
            {QStringLiteral("reps"), b.card.schedule.reps},
            {QStringLiteral("suspended"), b.suspended},
            {QStringLiteral("buried"), b.buriedUntil > at},
        });
    }
    // An empty list may come from a query without matches or from a failed read, so the emptiness
    // is handed on for that check.
    sayIfUnreadable(list.isEmpty());
    return list;
}

bool Study::setSuspended(qint64 cardId, bool suspended)
{
    const bool ok = m_store->setSuspended(cardId, suspended);
    refresh();
    return ok;
}

int Study::resetCard(qint64 cardId)
{
    // The copy must be taken before the reset overwrites the schedule. For an unknown id it is
    // empty, the reset is skipped and the result is 0, meaning there is nothing to undo.
    const std::optional<RemovedCard> before = m_store->card(cardId);
    const bool ok = before && m_store->resetCard(cardId, now());
    refresh();
    // The card's row still exists after a reset, so the undo entry is marked as replacing; a
    // deleted card is kept without that mark.
    return ok ? keepForUndo({*before}, true) : 0;
}

int Study::deleteCard(qint64 cardId)
{
    const int token = keepForUndo(m_store->takeCards({cardId}));
    refresh();
    return token;
}

// Stores the cards under a new token that undoRemoval() accepts. An empty list, from a failed or a
// pointless removal, takes no token and gives 0.
int Study::keepForUndo(const QVector<RemovedCard> &removed, bool replacing)
{
    if (removed.isEmpty())
        return 0;
    m_removed.insert(++m_lastToken, {removed, replacing});
    return m_lastToken;
}

bool Study::undoRemoval(int token)
{
    const auto found = m_removed.constFind(token);
    if (found == m_removed.constEnd())
        return false;
    // The entry is dropped only after a successful restore, so a failed undo can be tried again
    // with the same token, while a second undo after success returns false.
    const bool ok = m_store->restoreCards(found->cards, found->replacing);
    if (ok)
        m_removed.remove(token);
    else
        qWarning("Study: the removed cards could not be put back: %s", qPrintable(m_store->lastError()));
    refresh();
    return ok;
}

// Builds one entry per level that has words, with how many of them are already studied. A list
// with six levels has nothing under 7, so that level is left out.
QVariantList Study::hskDecks(int list)
{
    QVariantList decks;
    const QSet<int> studied = m_store->studiedWords();
    const QHash<int, QVector<int>> levels = m_words->hskLevelKeys(list);
    for (int level = 1; level <= kHskLevels; ++level) {
        const QVector<int> words = levels.value(level);
        if (words.isEmpty())
            continue;
        int studying = 0;
        for (int wordsKey : words)
            studying += studied.contains(wordsKey) ? 1 : 0;
        decks.append(QVariantMap{{QStringLiteral("level"), level},
                                 {QStringLiteral("words"), int(words.size())},
                                 {QStringLiteral("studying"), studying}});
    }
    return decks;
}

int Study::addHskLevel(int level, int list)
{
    // addWords() returns the number of cards, but this method reports words, through `added`. A
    // result of 0 means no word gained a card; -1 means nothing was stored.
    const QVector<StudyWord> words = m_words->hskWords(list, level);
    int added = 0;
    // One transaction: a level of thousands of words is one write, not thousands.
    const bool stored = m_store->addWords(words, now(), &added) >= 0;
    // The error text is fetched before refresh(), because later store calls such as counts() clear
    // the error the store has kept.
    const QString error = stored ? QString() : failure();
    refresh();
    if (!stored) {
        setProblem(tr("the words of the HSK level could not be added to the flashcards (%1)").arg(error));
        return -1;
    }
    return added;
}

QVariantMap Study::answerTones(const QString &answered)
{
    // The position is checked first, since at() must not be called past the end of the queue.
    if (m_position >= m_queue.size() || m_queue.at(m_position).kind != CardKind::Tones)
        return {{QStringLiteral("ok"), false}};
    // A copy rather than a reference, because the card is still needed after rate() has run.
    const StudyCard card = m_queue.at(m_position);
    const QString expected = tones::drillTones(card.word.pinyin, card.word.toneNums);
    const bool right = tones::allRight(expected, answered);
    // Only two ratings come from the drill: Good when allRight() accepts the answer, otherwise
    // Again. If the rating fails, no answer is saved either, so the statistics hold no answer
    // without its rating.
    if (!rate(right ? int(fsrs::Rating::Good) : int(fsrs::Rating::Again)))
        return {{QStringLiteral("ok"), false}};
    // The rating stands even if its statistics line cannot be written.
    if (!m_store->saveToneAnswer(card.word.wordsKey, {expected, answered}, now()))
        qWarning("Study: the tone answer could not be saved");
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("right"), right},
            {QStringLiteral("expected"), expected},
            {QStringLiteral("answered"), answered}};
}

QVariantList Study::toneAccuracy()
{
    QVariantList list;
    // The figures are worked out afresh from the stored answers on each call; nothing is cached
    // here.
    for (const tones::PairAccuracy &p : tones::pairAccuracy(m_store->toneAnswers()))
        list.append(QVariantMap{{QStringLiteral("pair"), p.pair},
                                {QStringLiteral("right"), p.right},
                                {QStringLiteral("total"), p.total}});
    return list;
}
