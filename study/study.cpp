/*
 * Runs review sessions, card changes, statistics and list transfers for the scene. A session
 * starts in fillQueue(), m_position marks the card on show, and rate() computes the new schedule,
 * has it saved and may append the card to the same queue. Ratings and added words pass through
 * m_pending, which calls saveRating() and storeWord() and goes by the SQLite code they return. A
 * successful refresh() clears the shown problem, so callers fetch the error text before it and
 * show it after it.
 */
#include "study.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

#include "ankiexport.h"
#include "lockwait.h"
#include "searchresult.h"
#include "settings.h"
#include "tonedrill.h"
#include "wordlookup.h"

namespace {

// Learning cards due within this time come back in the same session
// rather than waiting for the next one.
constexpr std::int64_t kLearnAheadMs = 20 * 60 * 1000;
// Limits what the store returns, before fillQueue() drops further cards of the same word, so a
// session can start with fewer.
constexpr int kSessionLimit = 1000;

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

// The unit is chosen from the exact time and the number rounded afterwards. 600000 ms is 10
// minutes and gives "10m", 4320 minutes give "3d", and 45 days give 45 / 30.4, shown as "1.5mo".
// Anything that rounds below one minute still shows "1m".
QString intervalLabel(std::int64_t ms)
{
    const double minutes = double(ms) / 60000.0;
    if (minutes < 60)
        return QStringLiteral("%1m").arg(qMax(1, qRound(minutes)));
    if (minutes < 24 * 60)
        return QStringLiteral("%1h").arg(qRound(minutes / 60));
    const double days = minutes / (24 * 60);
    if (days < 31)
        return QStringLiteral("%1d").arg(qRound(days));
    if (days < 365)
        return QStringLiteral("%1mo").arg(days / 30.4, 0, 'f', 1);
    return QStringLiteral("%1y").arg(days / 365, 0, 'f', 1);
}

} // namespace

Study::Study(const QString &settingsPath, const QString &wordsDbPath, Settings *settings, QObject *parent)
    : QObject(parent),
      m_store(std::make_unique<StudyStore>(settingsPath)),
      m_words(std::make_unique<WordLookup>(wordsDbPath)),
      m_settings(settings),
      m_settingsPath(settingsPath),
      m_wordsDbPath(wordsDbPath)
{
    // An unusable store does not stop construction: the object stays, with available() false and
    // reason() filled.
    if (!m_store->isUsable())
        qWarning("Study is off: %s", qPrintable(m_store->reason()));
    // Only a stored "1" turns the sound on; any other value leaves it off.
    m_cardAudio = m_store->setting(QStringLiteral("cardAudio")) == QLatin1String("1");
    m_counts = m_store->counts(now());
    // Nothing waits for a lock on the GUI thread from now on: a rating or
    // an added word waits in m_pending, anything else fails at once and
    // says why.
    m_store->neverWaitForLocks();
    connect(&m_pending, &PendingWrites::messageChanged, this, &Study::waitingMessageChanged);
    connect(&m_pending, &PendingWrites::drained, this, &Study::onWaitingWritten);
}

Study::~Study()
{
    // Disconnected first, because the flush can finish the waiting writes, and their signals would
    // call back into an object that is being destroyed. The flush belongs in this body since the
    // writes use m_store and other members, which are still alive here.
    disconnect(&m_pending, nullptr, this, nullptr);
    m_pending.flush(UserTable::kBusyTimeoutMs);
}

// A change that waited and then failed for another reason says so after
// the counts, which clear the problem when they read.
void Study::onWaitingWritten()
{
    // From here on hasWord() goes by the file alone for the words that waited.
    m_waitingWords.clear();
    refresh();
    showWriteProblem();
}

void Study::showWriteProblem()
{
    // The text is taken out before it is shown, so it appears once and a later successful write
    // does not bring it back.
    if (!m_writeProblem.isEmpty())
        setProblem(std::exchange(m_writeProblem, QString()));
}

bool Study::available() const
{
    return m_store->isUsable();
}

QString Study::reason() const
{
    return m_store->reason();
}

std::int64_t Study::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void Study::setClock(std::function<std::int64_t()> clock)
{
    // What is due depends on the time, so the counts are read again under the new clock.
    m_clock = std::move(clock);
    refresh();
}

void Study::setCardAudio(bool on)
{
    if (on == m_cardAudio)
        return;
    // Shown as set even when the file refuses it, for this session at least.
    if (!m_store->setSetting(QStringLiteral("cardAudio"), on ? QStringLiteral("1") : QStringLiteral("0")))
        qWarning("Study: the sound setting could not be saved");
    m_cardAudio = on;
    emit cardAudioChanged();
}

void Study::refresh()
{
    // The file holds what waits only once it is written; the counts follow then.
    if (m_pending.waiting()) {
        emit countsChanged();
        return;
    }
    StudyCounts counts;
    {
        NoLockWaitHere noWait;
        counts = m_store->counts(now());
    }
    // Counts that could not be read are no "0 cards": the last ones stay,
    // and the reason shows.
    if (counts.read || !available()) {
        // An unusable store takes this branch too, but leaves the problem text alone, as reason()
        // already explains that state.
        m_counts = counts;
        if (available())
            setProblem(QString());
    } else {
        setProblem(tr("the cards could not be counted (%1)").arg(m_store->lastError()));
    }
    emit countsChanged();
}

void Study::setProblem(const QString &problem)
{
    // An unchanged text neither logs nor signals, so repeated failures with the same cause do not
    // flood the log.
    if (problem == m_problem)
        return;
    m_problem = problem;
    if (!problem.isEmpty())
        qWarning("Study: %s", qPrintable(problem));
    emit problemChanged();
}

QString Study::failure() const
{
    // An unusable store is explained by the reason it could not be used, not by the error of a
    // statement.
    return available() ? m_store->lastError() : reason();
}

bool Study::hasWord(int wordsKey)
{
    if (m_waitingWords.contains(wordsKey))
        return true;
    NoLockWaitHere noWait;
    return m_store->hasWord(wordsKey);
}

int Study::addWord(int wordsKey, const QString &traditional, const QString &simplified,
                   const QString &pinyin, const QString &toneNums, const QString &english)
{
    const StudyWord word{wordsKey, traditional, simplified, pinyin, toneNums, english};
    const std::int64_t at = now(); // the time of the tap, also for a word that waits
    // run() returns false when the write has to wait. The lambda holds copies of the word and the
    // time because it may run long after this call has returned.
    if (!m_pending.run([this, word, at] { return storeWord(word, at); })) {
        m_waitingWords.insert(wordsKey);
        // The numbers have not changed, but hasWord() now answers true for this word, and
        // listeners can ask again.
        emit countsChanged();
        return 0;
    }
    // Holds this word's result, since the write has already run. It is copied before refresh(),
    // whose signals may lead a handler to add another word.
    const int added = m_lastAdded;
    refresh();
    showWriteProblem();
    return added;
}

// Sets m_lastAdded to what the store returned; a failure other than a
// held file says why.
int Study::storeWord(const StudyWord &word, std::int64_t at)
{
    m_lastAdded = m_store->addWord(word, at);
    // Zero is a success as well: the word had its cards already. Only a negative result is a
    // failure.
    if (m_lastAdded >= 0)
        return SQLITE_DONE;
    // Checked before any text is set, so a held file leaves no problem behind and the write can be
    // tried again.
    if (m_store->failedOnLock())
        return SQLITE_BUSY;
    // The word may have waited before this failure; hasWord() must not go on claiming it.
    m_waitingWords.remove(word.wordsKey);
    m_writeProblem = tr("the word could not be added to the flashcards (%1)").arg(failure());
    return SQLITE_ERROR;
}

int Study::removeWord(int wordsKey)
{
    // An empty list can mean that the word had no cards or that the removal failed; removeFailed()
    // tells the two apart.
    const QVector<RemovedCard> removed = m_store->takeWord(wordsKey);
    // Read before keepForUndo() and refresh(), as a later statement would replace the error.
    const QString error = m_store->removeFailed() ? failure() : QString();
    const int token = keepForUndo(removed);
    refresh();
    if (!error.isEmpty())
        setProblem(tr("the word's cards could not be removed (%1)").arg(error));
    return token;
}

QVector<StudyWord> Study::favourites() const
{
    QVector<StudyWord> words;
    // Without settings the list is null and the result empty; entries that are not a SearchResult
    // are skipped.
    QObjectListModel *list = m_settings ? m_settings->favouritesList() : nullptr;
    for (int i = 0; list && i < list->count(); ++i) {
        if (const auto *r = qobject_cast<const SearchResult *>(list->get(i)))
            words.append({r->wordsKey(), r->traditional(), r->simplified(), r->pinyin(),
                          r->toneNums(), r->english()});
    }
    return words;
}

int Study::addFavourites()
{
    const QVector<StudyWord> words = favourites();
    const int added = m_store->addWords(words, now());
    // Kept here because refresh() runs statements of its own and, when it succeeds, clears the
    // problem.
    const QString error = added < 0 ? failure() : QString();
    refresh();
    if (added < 0)
        setProblem(tr("%n word(s) could not be added to the flashcards (%1)", nullptr, int(words.size()))
                       .arg(error));
    // A failure comes back as 0, like a run that added nothing; the problem text is what tells
    // them apart.
    return qMax(0, added);
}

// One card per word; the word's others wait for a later session (and are
// buried once this one is rated).
void Study::fillQueue(QVector<StudyCard> due)
{
    // The first card of each word wins and the order is kept: cards of words 5, 7, 5 become a
    // queue of 5, 7.
    QSet<int> words;
    m_queue.clear();
    for (StudyCard &card : due) {
        if (!words.contains(card.word.wordsKey)) {
            words.insert(card.word.wordsKey);
            m_queue.append(std::move(card));
        }
    }
    m_position = 0;
    m_reviewed = 0;
    emit sessionChanged();
}

void Study::startSession()
{
    fillQueue(m_store->dueCards(now(), kSessionLimit));
    sayIfUnreadable(m_queue.isEmpty());
}

// Reads do not wait for another program's lock either: an empty answer
// while the file is held is no "nothing due", so say why.
void Study::sayIfUnreadable(bool foundNothing)
{
    // The lock is looked at only after an empty answer from a usable store, so a session that
    // found cards never shows this message.
    if (foundNothing && available() && LockWait::isHeld(m_settingsPath))
        setProblem(tr("the cards could not be read now (another program is holding the settings file "
                      "locked); try again in a moment"));
}

void Study::startToneSession()
{
    // Comes before the query, so that new tone cards can be part of this session. A failure is
    // only logged, and the session goes on with the tone cards already stored.
    if (m_store->addToneCards(now()) < 0)
        qWarning("Study: tone cards could not be added: %s", qPrintable(m_store->lastError()));
    QVector<StudyCard> due = m_store->dueToneCards(now(), kSessionLimit);
    // A file may hold tone cards of words with nothing to hear ("Q").
    due.erase(std::remove_if(due.begin(), due.end(),
                             [](const StudyCard &card) {
                                 return tones::drillTones(card.word.pinyin, card.word.toneNums).isEmpty();
                             }),
              due.end());
    fillQueue(std::move(due));
    // Picks up the tone cards just added. It has to precede the lock message, which a successful
    // count would clear.
    refresh();
    sayIfUnreadable(m_queue.isEmpty());
}

void Study::endSession()
{
    // m_reviewed is left as it is, so the number of cards reviewed can still be read after the
    // session; fillQueue() resets it.
    m_queue.clear();
    m_position = 0;
    emit sessionChanged();
    refresh();
}

QVariantMap Study::currentCard() const
{
    // Past the last card the map is empty, which is also the state before a session.
    if (m_position >= m_queue.size())
        return {};
    const StudyCard &card = m_queue.at(m_position);
    return {
        {QStringLiteral("id"), qint64(card.id)},
        {QStringLiteral("recall"), card.kind == CardKind::Recall},
        {QStringLiteral("tones"), card.kind == CardKind::Tones},
        // The tones the drill asks for: the word's spoken syllables only.
        {QStringLiteral("drillTones"), tones::drillTones(card.word.pinyin, card.word.toneNums)},
        {QStringLiteral("wordsKey"), card.word.wordsKey},
        {QStringLiteral("traditional"), card.word.traditional},
        {QStringLiteral("simplified"), card.word.simplified},
        {QStringLiteral("pinyin"), card.word.pinyin},
        {QStringLiteral("toneNums"), card.word.toneNums},
        {QStringLiteral("english"), card.word.english},
        {QStringLiteral("state"), stateName(card.schedule.state)},
    };
}

QStringList Study::intervalLabels()
{
    QStringList labels;
    if (m_position >= m_queue.size())
        return labels;
    const std::int64_t at = now();
    for (int rating = 1; rating <= 4; ++rating) {
        // A trial run: review() is const and returns a new card, so the queued one keeps its
        // schedule whichever ratings are tried. The loop values 1 to 4 are the Rating values
        // themselves.
        const fsrs::Card next =
            m_scheduler.review(m_queue.at(m_position).schedule, at, fsrs::Rating(rating));
        labels.append(intervalLabel(next.due - at));
    }
    return labels;
}

bool Study::rate(int rating)
{
    if (rating < 1 || rating > 4 || m_position >= m_queue.size())
        return false;
    const std::int64_t at = now();
    // A copy, since the write may run later and the append below can move the queue's contents.
    StudyCard card = m_queue.at(m_position);
    const fsrs::Card next = m_scheduler.review(card.schedule, at, fsrs::Rating(rating));
    int rc = SQLITE_DONE;
    // Not saved, not moved on: the card stays on screen to be rated again.
    // A held file only makes the rating wait.
    if (m_pending.run([this, card, next, rating, at] { return saveRating(card, next, fsrs::Rating(rating), at); },
                      &rc)
        && rc != SQLITE_DONE) {
        // Reached only when the write ran at once and failed. If it has to wait, run() returns
        // false and the session moves on as if it were saved.
        showWriteProblem();
        return false;
    }
    ++m_position;
    ++m_reviewed;
    // The repeated card must carry its new schedule, or its next rating would start again from the
    // old state.
    card.schedule = next;
    // With a next step 10 minutes away the card joins the end of the queue; one due in 3 days does
    // not. It is shown when the queue reaches it, even if that is before its due time.
    if (next.due - at <= kLearnAheadMs)
        m_queue.append(card);
    emit sessionChanged();
    refresh();
    return true;
}

int Study::saveRating(const StudyCard &card, const fsrs::Card &next, fsrs::Rating rating, std::int64_t at)
{
    // Both the review time and the end of the study day come from the moment of rating, so a write
    // delayed past the end of that day still counts for the right one.
    if (m_store->saveReview(card, next, rating, at, studyDayEnd(at)))
        return SQLITE_DONE;
    // Asked before failure() is used, because a lock is not a problem to show: the busy code keeps
    // the rating waiting.
    if (m_store->failedOnLock())
        return SQLITE_BUSY;
    m_writeProblem = tr("the rating could not be saved (%1)").arg(failure());
    return SQLITE_ERROR;
}

QVariantList Study::reviewsPerDay(int days)
{
    QVariantList list;
    // The range is held to 1 to 3650 days, so 0 or a negative number still gives one day.
    for (const StudyDay &day : m_store->reviewsPerDay(now(), qBound(1, days, 3650))) {
        // The date is taken in UTC, so the local time zone cannot move a day's reviews to its
        // neighbour.
        list.append(QVariantMap{
            {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(day.dayStart, Qt::UTC).date()},
            {QStringLiteral("reviews"), day.reviews},
            {QStringLiteral("matureReviews"), day.matureReviews},
            {QStringLiteral("recalled"), day.recalled},
        });
    }
    return list;
}

QString Study::defaultExportPath() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be named by the system without existing on disk, hence the check
    // before the home folder is used.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder + QStringLiteral("/plumblossom-anki.txt");
}

QVariantMap Study::exportAnki(const QString &path, bool cards)
{
    QVector<StudyWord> words;
    if (cards) {
        for (const StudyCard &card : m_store->allCards())
            words.append(card.word);
    } else {
        words = favourites();
    }
    QString error;
    const int count = writeAnkiFile(path, words, m_words.get(), &error);
    // Writing no words is still a success; only a negative count means failure, and it is reported
    // as 0 with the error in the message.
    const bool ok = count >= 0;
    return {{QStringLiteral("ok"), ok},
            {QStringLiteral("count"), qMax(count, 0)},
            {QStringLiteral("message"),
             ok ? tr("%n word(s) written to %1", nullptr, count).arg(path)
                : tr("Could not write %1: %2").arg(path, error)}};
}

QVariantMap Study::importReport(const ImportResult &result) const
{
    QVariantList unmatched;
    for (const UnmatchedLine &line : result.unmatched)
        unmatched.append(QVariantMap{{QStringLiteral("line"), line.number},
                                     {QStringLiteral("text"), line.text}});
    // Parts with a zero count are left out. With 3 added, 2 already there and 1 line without a
    // match, the untranslated text is "3 word(s) added, 2 already there; 1 line(s) matched no
    // word".
    QString message = tr("%n word(s) added", nullptr, result.added);
    if (result.alreadyThere)
        message += tr(", %n already there", nullptr, result.alreadyThere);
    if (result.failed)
        message += tr(", %n could not be saved", nullptr, result.failed);
    if (!result.unmatched.isEmpty())
        message += tr("; %n line(s) matched no word", nullptr, int(result.unmatched.size()));
    // Unmatched lines do not make the import fail; only words that could not be saved do.
    return {{QStringLiteral("ok"), result.failed == 0},
            {QStringLiteral("added"), result.added},
            {QStringLiteral("alreadyThere"), result.alreadyThere},
            {QStringLiteral("failed"), result.failed},
            {QStringLiteral("unmatched"), unmatched},
            {QStringLiteral("message"), message}};
}

QVariantMap Study::importText(const QString &text, bool toStudy)
{
    // Taken once, so that all cards of one list share the same time of adding.
    const std::int64_t at = now();
    const ImportResult result = importWordList(text, *m_words, [&](const StudyWord &word) {
        if (toStudy) {
            if (!available())
                return AddOutcome::Failed;
            return cardsOutcome(m_store->addWord(word, at));
        }
        if (!m_settings)
            return AddOutcome::Failed;
        // Asked first, since after the call below a word that was there before would look the same
        // as a new one.
        if (m_settings->isFavourite(word.wordsKey))
            return AddOutcome::AlreadyThere;
        m_settings->addFavourite(word.wordsKey, word.traditional, word.simplified, word.pinyin,
                                 word.toneNums, word.english);
        // Asking again shows whether the word really was added, as nothing is returned here by
        // addFavourite().
        return m_settings->isFavourite(word.wordsKey) ? AddOutcome::Added : AddOutcome::Failed;
    });
    refresh();
    return importReport(result);
}

bool Study::startImport(const QString &text, const QString &path, bool toStudy)
{
    // m_import stays set until onImportFinished() releases it, so imports cannot overlap.
    if (m_import)
        return false;
    // Only a file the features use is written by the worker; otherwise
    // the import fails, or stays in this session's memory, as the
    // synchronous one does, and is quick either way.
    const bool onFile = toStudy ? available() : m_settings && m_settings->usesFile();
    if (!onFile) {
        const QVariantMap report = text.isEmpty() ? importFile(path, toStudy) : importText(text, toStudy);
        // Queued, so that importFinished() arrives after this call has returned true, in the same
        // order as with the worker.
        QMetaObject::invokeMethod(this, [this, report] { emit importFinished(report); },
                                  Qt::QueuedConnection);
        return true;
    }
    // The time is read here, on the calling thread, because now() may call m_clock, which the
    // worker must not share.
    m_import = std::make_unique<ListImportJob>(
        ListImportJob::Request{text, path, toStudy, m_settingsPath, m_wordsDbPath, now()});
    connect(m_import.get(), &ListImportJob::progress, this, [this](int done, int total) {
        m_importDone = done;
        m_importTotal = total;
        emit importProgressChanged();
    });
    connect(m_import.get(), &ListImportJob::finished, this,
            [this, toStudy](const ImportResult &result, const QString &error) {
                onImportFinished(toStudy, result, error);
            });
    m_importDone = 0;
    m_importTotal = 0;
    m_import->start();
    // m_import is set by now, so listeners see importing() true with both numbers at 0.
    emit importProgressChanged();
    return true;
}

void Study::onImportFinished(bool toStudy, const ImportResult &result, const QString &error)
{
    // The job is done with its thread; it goes once this call is over.
    m_import.release()->deleteLater();
    // With the job released, importing() is already false when this signal goes out.
    m_importDone = m_importTotal = 0;
    emit importProgressChanged();
    refresh();
    // The worker wrote through a connection of its own, so the list held by the settings object
    // has to be read again.
    if (!toStudy && m_settings)
        m_settings->reloadFavourites();
    QVariantMap report = importReport(result);
    // Separates an import that never got going from one that was partly done: the first shows the
    // bare error, the second its counts with the error in brackets.
    const bool nothingDone = result.added + result.alreadyThere + result.failed == 0
                             && result.unmatched.isEmpty();
    if (!error.isEmpty()) {
        // Needed because importReport() looks only at failed words, and an error such as an
        // unanswered lookup can come with none.
        report[QStringLiteral("ok")] = false;
        report[QStringLiteral("message")] = nothingDone
            ? error
            : tr("%1 (%2)").arg(report.value(QStringLiteral("message")).toString(), error);
    }
    emit importFinished(report);
}

QVariantMap Study::importFile(const QString &path, bool toStudy)
{
    QString text;
    QString error;
    // An unreadable file ends the import before any word is touched; this short report holds only
    // ok and message.
    if (!readWordListFile(path, &text, &error))
        return {{QStringLiteral("ok"), false},
                {QStringLiteral("message"), tr("Could not read %1: %2").arg(path, error)}};
    return importText(text, toStudy);
}
