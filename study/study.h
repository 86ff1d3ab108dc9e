#ifndef STUDY_H
#define STUDY_H

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QHash>
#include <QSet>
#include <QVector>

#include <functional>
#include <memory>

#include "fsrs.h"
#include "listimportjob.h"
#include "pendingwrites.h"
#include "studystore.h"
#include "wordimport.h"

class Settings;
class WordLookup;

// Flashcards as the scene sees them (context property "study"): counts for
// the start page, a review session, statistics, export and import. Lives on
// the GUI thread and never waits there for another program's lock on the
// file: a rating or an added word that finds the file held moves the
// session on at once and is written, in order, when the lock goes
// (waitingMessage says so meanwhile; the counts follow then). Any other
// failure keeps the card on screen and says why.
//
// When the study tables cannot be used, `available` is false and `reason`
// says why; every call is then harmless and the rest of the app works.
class Study : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString reason READ reason CONSTANT)
    Q_PROPERTY(int dueCount READ dueCount NOTIFY countsChanged)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY countsChanged)
    Q_PROPERTY(int newCount READ newCount NOTIFY countsChanged)
    Q_PROPERTY(int learningCount READ learningCount NOTIFY countsChanged)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY countsChanged)
    Q_PROPERTY(int suspendedCount READ suspendedCount NOTIFY countsChanged)
    Q_PROPERTY(int buriedCount READ buriedCount NOTIFY countsChanged)
    Q_PROPERTY(int toneCardCount READ toneCardCount NOTIFY countsChanged)
    Q_PROPERTY(int toneDueCount READ toneDueCount NOTIFY countsChanged)
    // Cards say their word: recognition cards as they show, recall cards
    // with the answer. Kept in the study settings.
    Q_PROPERTY(bool cardAudio READ cardAudio WRITE setCardAudio NOTIFY cardAudioChanged)
    Q_PROPERTY(QVariantMap currentCard READ currentCard NOTIFY sessionChanged)
    Q_PROPERTY(int sessionRemaining READ sessionRemaining NOTIFY sessionChanged)
    Q_PROPERTY(int sessionReviewed READ sessionReviewed NOTIFY sessionChanged)
    // Why the last rating, addition, removal or count did not reach the file
    // (locked, read-only, full); empty once the file answers again. The
    // scene shows it, so nothing fails without a word.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // Empty, or that changes wait for another program to let go of the file.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)
    // A list import under way (startImport()): how many of its lines are done.
    Q_PROPERTY(bool importing READ importing NOTIFY importProgressChanged)
    Q_PROPERTY(int importDone READ importDone NOTIFY importProgressChanged)
    Q_PROPERTY(int importTotal READ importTotal NOTIFY importProgressChanged)

public:
    // `settings` (not owned) gives the favourites; the word database gives
    // measure words for export and finds the words of an imported list.
    Study(const QString &settingsPath, const QString &wordsDbPath, Settings *settings,
          QObject *parent = nullptr);
    ~Study() override;

    bool available() const;
    QString reason() const;
    int dueCount() const { return m_counts.due; }
    int cardCount() const { return m_counts.total; }
    int newCount() const { return m_counts.fresh; }
    int learningCount() const { return m_counts.learning; }
    int reviewCount() const { return m_counts.review; }
    int suspendedCount() const { return m_counts.suspended; }
    int buriedCount() const { return m_counts.buried; }
    int toneCardCount() const { return m_counts.toneCards; }
    int toneDueCount() const { return m_counts.toneDue; }
    bool cardAudio() const { return m_cardAudio; }
    void setCardAudio(bool on);
    QVariantMap currentCard() const;
    int sessionRemaining() const { return int(m_queue.size()) - m_position; }
    int sessionReviewed() const { return m_reviewed; }
    QString problem() const { return m_problem; }
    QString waitingMessage() const { return m_pending.message(); }
    PendingWrites *pendingWrites() { return &m_pending; }
    bool importing() const { return m_import != nullptr; }
    int importDone() const { return m_importDone; }
    int importTotal() const { return m_importTotal; }

    Q_INVOKABLE bool hasWord(int wordsKey);
    // Both cards of the word (recognition and recall); returns how many were
    // new, or -1 when they could not be stored (problem says why). While
    // the file is held the word waits (hasWord() is true) and 0 comes back.
    Q_INVOKABLE int addWord(int wordsKey, const QString &traditional, const QString &simplified,
                            const QString &pinyin, const QString &toneNums, const QString &english);
    // Deletes the word's cards; returns a token for undoRemoval(), 0 when
    // nothing was removed.
    Q_INVOKABLE int removeWord(int wordsKey);
    Q_INVOKABLE int addFavourites();

    // Word cards due now, earliest first, one card per word: a word's other
    // card would give the answer away. Learning cards come back within the
    // session when their next step is near.
    Q_INVOKABLE void startSession();
    // The tone drill's session: every studied word with tones gets a tone
    // card, and the due ones come one per word.
    Q_INVOKABLE void startToneSession();
    // 1 Again, 2 Hard, 3 Good, 4 Easy: schedules, saves, shows the next card.
    // The word's other cards are buried until the study day ends.
    Q_INVOKABLE bool rate(int rating);
    // The tone drill's answer for the current tone card ("3,3"): logged for
    // the statistics and rated Good when every tone is right, else Again.
    // {ok, right, expected, answered}.
    Q_INVOKABLE QVariantMap answerTones(const QString &answered);
    // Accuracy by tone pair: [{pair, right, total}], pairs then single tones.
    Q_INVOKABLE QVariantList toneAccuracy();

    // The card browser: [{id, kind, wordsKey, traditional, simplified,
    // pinyin, toneNums, english, state, due, lapses, reps, suspended,
    // buried}]; `order` is "due", "lapses" or "added".
    // The first `limit` cards (at most 5,000) in that order; browseMatches()
    // says how many matched in all.
    Q_INVOKABLE QVariantList browse(const QString &query, const QString &order, int limit = 5000);
    Q_INVOKABLE int browseMatches() const { return m_browseMatches; }
    Q_INVOKABLE bool setSuspended(qint64 cardId, bool suspended);
    // Makes the card new again; returns a token for undoRemoval(), which
    // puts its schedule back, or 0 on failure.
    Q_INVOKABLE int resetCard(qint64 cardId);
    // Deletes one card; returns a token for undoRemoval(), 0 on failure.
    Q_INVOKABLE int deleteCard(qint64 cardId);
    // Puts back what removeWord(), deleteCard() or resetCard() took, schedule and all.
    Q_INVOKABLE bool undoRemoval(int token);

    // One-tap decks: the levels of HSK list `list` (2 = HSK 2.0, 3 = HSK
    // 3.0, whose level 7 is its 7-9 band) as [{level, words, studying}],
    // levels without words left out, and a level's words added to the
    // cards (returns how many words were new, or -1 when they could not be
    // stored: problem says why).
    Q_INVOKABLE QVariantList hskDecks(int list);
    Q_INVOKABLE int addHskLevel(int level, int list);
    Q_INVOKABLE void endSession();
    // When each rating would bring the current card back ("10m", "3d").
    Q_INVOKABLE QStringList intervalLabels();

    // The last `days` days, oldest first: {date, reviews, matureReviews, recalled}.
    Q_INVOKABLE QVariantList reviewsPerDay(int days);

    Q_INVOKABLE QString defaultExportPath() const;
    // Favourites (cards false) or study cards to an Anki file: {ok, count, message}.
    Q_INVOKABLE QVariantMap exportAnki(const QString &path, bool cards);
    // A word list to favourites or study cards:
    // {ok, added, alreadyThere, failed, unmatched: [{line, text}], message}.
    Q_INVOKABLE QVariantMap importText(const QString &text, bool toStudy);
    Q_INVOKABLE QVariantMap importFile(const QString &path, bool toStudy);
    // The same on a worker thread: `text`, or the file at `path` when text
    // is empty. Returns at once (false while another import runs);
    // importFinished() brings the report, and the counts and favourites
    // are read again.
    Q_INVOKABLE bool startImport(const QString &text, const QString &path, bool toStudy);

    // Reads the counts again (for example after midnight).
    Q_INVOKABLE void refresh();

    // Tests set the time; by default it is the system clock.
    void setClock(std::function<std::int64_t()> clock);

signals:
    void countsChanged();
    void sessionChanged();
    void problemChanged();
    void waitingMessageChanged();
    void cardAudioChanged();
    void importProgressChanged();
    void importFinished(const QVariantMap &report);

private:
    void fillQueue(QVector<StudyCard> due);
    int keepForUndo(const QVector<RemovedCard> &removed, bool replacing = false);
    QVector<StudyWord> favourites() const;
    QVariantMap importReport(const ImportResult &result) const;
    void onImportFinished(bool toStudy, const ImportResult &result, const QString &error);
    std::int64_t now() const;
    // Sets or (with an empty text) clears the problem shown.
    void setProblem(const QString &problem);
    // Why the last write failed: read at once, as the next statement resets it.
    QString failure() const;
    // The writes that may wait, as PendingWrites runs them.
    int saveRating(const StudyCard &card, const fsrs::Card &next, fsrs::Rating rating, std::int64_t at);
    int storeWord(const StudyWord &word, std::int64_t at);
    void onWaitingWritten();
    void showWriteProblem();
    void sayIfUnreadable(bool foundNothing);

    std::unique_ptr<StudyStore> m_store;
    std::unique_ptr<WordLookup> m_words;
    Settings *m_settings;
    const fsrs::Scheduler m_scheduler;
    StudyCounts m_counts;
    QVector<StudyCard> m_queue;
    int m_position = 0;
    int m_reviewed = 0;
    QString m_problem;
    bool m_cardAudio = false;
    // What each undo token puts back; replacing: the cards are still there (a reset).
    struct Undo
    {
        QVector<RemovedCard> cards;
        bool replacing = false;
    };
    QHash<int, Undo> m_removed;
    int m_lastToken = 0;
    int m_browseMatches = 0;
    std::function<std::int64_t()> m_clock;
    const QString m_settingsPath;
    const QString m_wordsDbPath;
    std::unique_ptr<ListImportJob> m_import;
    int m_importDone = 0;
    int m_importTotal = 0;
    // Words added while the file was held, not yet written.
    QSet<int> m_waitingWords;
    int m_lastAdded = 0;
    // Why the last write failed (not for a held file), until shown.
    QString m_writeProblem;
    // Last: its writes use the store above.
    PendingWrites m_pending;
};

#endif // STUDY_H
