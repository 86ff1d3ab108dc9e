/*
 * Runs the reading view: it takes in a text, has it split into words on a worker thread and serves
 * the result to QML. Text, file and kept document all end in annotateCurrent(), whose answer comes
 * back to onAnnotated() and fills m_state, which the paragraph and vocabulary models share by
 * pointer. m_request numbers the jobs so that only the newest answer counts, while m_pending
 * counts the answers still due. Changes to the user's file go through m_writes, which holds them
 * back while another program has the file locked. Changes to favourites and cards mark the known
 * words stale, to be read again a little later or when the next text arrives.
 */
#include "reader.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

#include "ankiexport.h"
#include "lockwait.h"
#include "qobjectlistmodel.h"
#include "readerline.h"
#include "searchresult.h"
#include "settings.h"
#include "study.h"
#include "studystore.h"
#include "textfile.h"
#include "wordlookup.h"

namespace {

QString localPath(const QString &pathOrUrl)
{
    const QUrl url(pathOrUrl);
    return url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
}

// A pasted text's title: its first words.
QString titleOf(const QString &text)
{
    // Only the first line counts. One of 30 units is cut to 24 plus an ellipsis, 25 in all; one of
    // 24 stays whole.
    QString first = text.section(QLatin1Char('\n'), 0, 0).simplified();
    if (first.size() > 24)
        first = first.left(24) + QChar(0x2026);
    return first;
}

std::int64_t nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The anonymous type lets QML use a Reader it is given but not create one, whereas ReaderLine can
// be created in QML.
void registerReaderQmlTypes()
{
    qmlRegisterAnonymousType<Reader>("PlumBlossom", 1);
    qmlRegisterType<ReaderLine>("PlumBlossom.Reader", 1, 0, "ReaderLine");
}

Reader::Reader(const QString &settingsPath, const QString &wordsDbPath, Settings *settings, Study *study,
               QObject *parent)
    : QObject(parent), m_store(settingsPath), m_preferences(settingsPath), m_wordsDbPath(wordsDbPath), m_settingsPathForCards(settingsPath), m_settings(settings), m_study(study),
      m_worker(new ReaderWorker(wordsDbPath)), m_paragraphs(&m_state), m_vocabulary(&m_state)
{
    // The worker's signals and slots cross threads, so their arguments are queued, and Qt can only
    // queue types it knows by name.
    qRegisterMetaType<std::shared_ptr<const AnnotatedText>>();
    qRegisterMetaType<QVector<WordSpan>>();
    // The kept values are set directly, not through the setters, which would save them again and
    // emit signals.
    const ReaderPreferences::Values kept = m_preferences.load();
    m_state.hskLevel = kept.hskLevel;
    m_script = kept.script;
    m_showPinyin = kept.showPinyin;
    // The worker has no parent, since an object with a parent cannot be moved to another thread.
    // It is deleted through the finished signal instead.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &Reader::requestWarmUp, m_worker, &ReaderWorker::warmUp);
    connect(this, &Reader::requestFile, m_worker, &ReaderWorker::readFile);
    connect(this, &Reader::requestAnnotation, m_worker, &ReaderWorker::annotate);
    connect(m_worker, &ReaderWorker::fileRead, this, &Reader::onFileRead);
    connect(m_worker, &ReaderWorker::annotated, this, &Reader::onAnnotated);
    connect(&m_writes, &PendingWrites::messageChanged, this, &Reader::waitingMessageChanged);
    // Once every waiting write is done, the removed documents are gone from the table itself and
    // need not be hidden any more.
    connect(&m_writes, &PendingWrites::drained, this, [this] {
        m_removedWaiting.clear();
        emit recentDocumentsChanged();
    });
    m_thread.setObjectName(QStringLiteral("reader"));
    m_thread.start();
    // A burst of changes (all unknown words added at once) reads the lists once.
    m_knownTimer = new QTimer(this);
    m_knownTimer->setSingleShot(true);
    m_knownTimer->setInterval(100);
    connect(m_knownTimer, &QTimer::timeout, this, &Reader::refreshKnown);
    if (m_settings)
        connect(m_settings, &Settings::favouritesListChanged, this, &Reader::knownListsChanged);
    if (m_study)
        connect(m_study, &Study::countsChanged, this, &Reader::knownListsChanged);
    readKnownKeys();
}

void Reader::knownListsChanged()
{
    // Without a text nothing shows them: read them when one opens.
    m_knownStale = true;
    // Starting a running timer begins its interval anew, so the lists are read 100 ms after the
    // last change of a burst.
    if (hasDocument())
        m_knownTimer->start();
}

Reader::~Reader()
{
    // The thread must have ended before the members go, and finishing it also deletes the worker.
    m_thread.quit();
    m_thread.wait();
    // Flushing may end the waiting writes and emit their signals; cut off first, they cannot reach
    // a Reader that is being destroyed. The flush itself has to come while the stores its writes
    // use still exist.
    disconnect(&m_writes, nullptr, this, nullptr);
    m_writes.flush(UserTable::kBusyTimeoutMs);
}

// Runs `write`, then reads its result: a write that found the file held
// waits in m_writes; any other result ends it.
template <typename Store, typename Write>
int Reader::resultOf(Store &store, Write write)
{
    if (write())
        return SQLITE_DONE;
    // Read straight after the write, before another call on the store replaces it. Only a busy
    // code is passed on as it is; any other failure becomes SQLITE_ERROR, so that the queue does
    // not keep the write for another try.
    const int last = store.lastResult();
    return PendingWrites::isBusy(last) ? last : SQLITE_ERROR;
}

void Reader::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

// Several jobs may be under way at once, so busyChanged is emitted only when busy() itself flips,
// not at each step of the count.
void Reader::setPending(int pending)
{
    const bool was = busy();
    m_pending = pending;
    if (was != busy())
        emit busyChanged();
}

void Reader::prepare()
{
    emit requestWarmUp();
}

void Reader::openText(const QString &text, const QString &title)
{
    const QString cleaned = normaliseText(text);
    if (cleaned.isEmpty()) {
        setError(tr("There is no text to read."));
        return;
    }
    setError(QString());
    const QString shownTitle = title.trimmed().isEmpty() ? titleOf(cleaned) : title.trimmed();
    // A kept document replaces m_document as a whole, so its id, position and splits come with it,
    // and annotateCurrent() sends those splits along.
    const std::optional<StoredDocument> kept = m_store.open(shownTitle, cleaned, nowMs());
    if (kept) {
        m_document = *kept;
    } else {
        // Not kept (the table is off): read anyway, from the start.
        m_document = StoredDocument{};
        m_document.title = shownTitle;
        m_document.text = cleaned;
    }
    emit recentDocumentsChanged();
    annotateCurrent();
}

void Reader::openFile(const QString &pathOrUrl)
{
    setError(QString());
    setPending(m_pending + 1);
    // The new number also makes any answer still on its way out of date, be it a file or a split
    // text.
    emit requestFile(++m_request, localPath(pathOrUrl));
}

void Reader::onFileRead(int request, const QString &title, const QString &text, const QString &error)
{
    // Counted down before the check of the number, because an outdated answer was counted up too;
    // returning first would leave the reader busy for good.
    setPending(m_pending - 1);
    if (request != m_request)
        return;
    if (!error.isEmpty()) {
        setError(tr("Cannot read this file: %1").arg(error));
        return;
    }
    openText(text, title);
}

void Reader::openDocument(qint64 id)
{
    const std::optional<StoredDocument> kept = m_store.load(id);
    if (!kept) {
        setError(tr("This document is no longer kept."));
        emit recentDocumentsChanged();
        return;
    }
    // Goes the same way as a new text, so opening a kept document again also passes through the
    // store's open() with the present time.
    openText(kept->text, kept->title);
}

void Reader::removeDocument(qint64 id)
{
    // When the removal has to wait, the id is noted so that recentDocuments() can hide the entry
    // until the write is done.
    if (!m_writes.run([this, id] { return resultOf(m_store, [&] { return m_store.remove(id); }); }))
        m_removedWaiting.insert(id);
    // The text stays open for reading, but without an id its later positions and splits are no
    // longer written.
    if (m_document.id == id)
        m_document.id = 0;
    emit recentDocumentsChanged();
}

void Reader::closeDocument()
{
    // A text still being split or read stays closed when it arrives.
    ++m_request;
    m_state.text.reset();
    m_state.shown.clear();
    m_document = StoredDocument{};
    m_paragraphs.reset();
    m_vocabulary.reset();
    emit documentChanged();
    emit knownChanged();
}

// Asks the worker to split the current text with the user's own splits and the chosen script. Text
// and splits travel as arguments, so the worker does not touch m_document.
void Reader::annotateCurrent()
{
    setPending(m_pending + 1);
    emit requestAnnotation(++m_request, m_document.text, m_document.splits, m_script);
}

void Reader::onAnnotated(int request, std::shared_ptr<const AnnotatedText> text, const QString &shown,
                         const QString &error)
{
    setPending(m_pending - 1);
    if (request != m_request)
        return;
    // No text at all means the worker could not do its job, and what is shown stays. A text that
    // comes with an error is still shown, only with some entries lacking.
    if (!text) {
        setError(tr("The reader cannot work: %1").arg(error));
        return;
    }
    if (!error.isEmpty())
        setError(tr("Some words are shown without their dictionary entries: %1").arg(error));
    // Has to come before the models are reset, as they would otherwise show the new text with
    // outdated known words.
    if (m_knownStale)
        readKnownKeys();
    m_state.text = std::move(text);
    m_state.shown = shown;
    m_paragraphs.reset();
    m_vocabulary.reset();
    emit documentChanged();
    emit knownChanged();
}

void Reader::setPosition(int row)
{
    if (!hasDocument() || row < 0 || row >= m_paragraphs.rowCount())
        return;
    // The place is kept as the row's start offset in the text, not as the row number.
    const int offset = m_paragraphs.rowStart(row);
    if (offset == m_document.position)
        return;
    m_document.position = offset;
    if (m_document.id > 0) {
        const qint64 id = m_document.id;
        // The write may run later, when another document is open, so id and offset are captured by
        // value.
        m_writes.run([this, id, offset] { return resultOf(m_store, [&] { return m_store.savePosition(id, offset); }); });
    }
}

QVariantList Reader::recentDocuments()
{
    QVariantList list;
    for (const StoredDocument &document : m_store.recent())
        list.append(QVariantMap{{QStringLiteral("id"), qint64(document.id)},
                                {QStringLiteral("title"), document.title},
                                {QStringLiteral("opened"), QDateTime::fromMSecsSinceEpoch(document.opened)}});
    // Not readable now (another program holds the file): the list as last read.
    if (list.isEmpty() && LockWait::isHeld(m_settingsPathForCards))
        list = m_lastRecent;
    else
        m_lastRecent = list;
    // Applied to a fresh list and to the remembered one alike, since either can still hold a
    // document whose removal is waiting.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const QVariant &document) {
                                  return m_removedWaiting.contains(document.toMap().value(QStringLiteral("id")).toLongLong());
                              }),
               list.end());
    return list;
}

int Reader::unknownCount() const
{
    if (!m_state.text)
        return 0;
    int unknown = 0;
    // Counts distinct words, not occurrences: a word that stands ten times in the text adds one.
    for (int i = 0; i < m_state.text->vocabulary.size(); ++i)
        unknown += m_state.isUnknown(i) ? 1 : 0;
    return unknown;
}

void Reader::setHskLevel(int level)
{
    // A level outside the range is moved to its nearest end, so 9 becomes 7, and then compared; at
    // level 7 already, nothing is saved or read again.
    level = std::clamp(level, 0, 7);
    if (level == m_state.hskLevel)
        return;
    m_state.hskLevel = level;
    keepPreferences();
    refreshKnown();
}

void Reader::setScript(int script)
{
    if (script == m_script || script < 0 || script > 2)
        return;
    m_script = script;
    keepPreferences();
    emit scriptChanged();
    // The script is an input of the worker's job, so an open text has to be sent again. The new
    // script shows once that answer arrives.
    if (m_state.text)
        annotateCurrent();
}

void Reader::setHskList(int list)
{
    if ((list != 2 && list != 3) || list == m_state.hskList)
        return;
    m_state.hskList = list;
    // The chosen list is not among the values keepPreferences() writes, so there is nothing to
    // save; only the known words and the models need refreshing.
    refreshKnown();
}

void Reader::setShowPinyin(bool show)
{
    if (show == m_showPinyin)
        return;
    m_showPinyin = show;
    keepPreferences();
    emit showPinyinChanged();
}

void Reader::keepPreferences()
{
    // A copy taken now, because the write may wait. Each save carries all three values, whichever
    // of them changed.
    const ReaderPreferences::Values values{m_state.hskLevel, m_script, m_showPinyin};
    m_writes.run([this, values] { return resultOf(m_preferences, [&] { return m_preferences.save(values); }); });
}

QString Reader::storeReason() const
{
    QStringList reasons;
    if (!m_store.reason().isEmpty())
        reasons << m_store.reason();
    if (!m_preferences.reason().isEmpty())
        reasons << m_preferences.reason();
    return reasons.join(QLatin1Char(' '));
}

void Reader::refreshKnown()
{
    // This reading covers whatever the timer was waiting for, so a second one would be wasted.
    m_knownTimer->stop();
    readKnownKeys();
    m_paragraphs.refreshAll();
    m_vocabulary.reset();
    emit knownChanged();
}

// Builds the set anew from the favourites and the studied cards, so a word removed from both is
// unknown again. Both are held by wordsKey, and a word found in both counts once.
void Reader::readKnownKeys()
{
    m_knownStale = false;
    QSet<int> known;
    if (m_settings) {
        QObjectListModel *favourites = m_settings->favouritesList();
        for (int i = 0; i < favourites->count(); ++i) {
            if (const auto *favourite = qobject_cast<const SearchResult *>(favourites->get(i)))
                known.insert(favourite->wordsKey());
        }
    }
    if (m_study && m_study->available()) {
        // Past the learning steps: a card in review, or relearning one it knew.
        // Read without waiting: a file another program holds gives none now,
        // and the lists are read again when the cards change.
        NoLockWaitHere noWait;
        StudyStore cards(m_settingsPathForCards);
        for (const StudyCard &card : cards.allCards()) {
            if (card.schedule.state == fsrs::State::Review || card.schedule.state == fsrs::State::Relearning)
                known.insert(card.word.wordsKey);
        }
    }
    m_state.knownKeys = known;
}

// A word without an entry gives just its text and the key -1, so callers must not count on the
// other fields. The level is that of the list chosen now, 0 when the word is not on it.
QVariantMap Reader::entryMap(const VocabularyWord &word) const
{
    if (!word.hasEntry)
        return {{QStringLiteral("text"), word.text}, {QStringLiteral("wordsKey"), -1}};
    const LexiconEntry &entry = word.entry;
    return {{QStringLiteral("text"), word.text},
            {QStringLiteral("wordsKey"), entry.wordsKey},
            {QStringLiteral("traditional"), entry.traditional},
            {QStringLiteral("simplified"), entry.simplified},
            {QStringLiteral("pinyin"), entry.pinyin},
            {QStringLiteral("toneNums"), entry.toneNums},
            {QStringLiteral("english"), entry.english},
            {QStringLiteral("hsk"), entry.hskLevel(m_state.hskList)},
            {QStringLiteral("count"), word.count}};
}

// `token` is a place in the running text, which points to its vocabulary word. Tokens with a
// negative word, such as punctuation, give an empty map.
QVariantMap Reader::wordAt(int token) const
{
    if (!m_state.text || token < 0 || token >= m_state.text->tokens.size())
        return {};
    const Token &t = m_state.text->tokens.at(token);
    if (t.word < 0)
        return {};
    QVariantMap map = entryMap(m_state.text->vocabulary.at(t.word));
    // The token's index and length are added so that the caller can pass them on to splitToken()
    // or joinTokens().
    map.insert(QStringLiteral("token"), token);
    map.insert(QStringLiteral("tokenLength"), t.length);
    return map;
}

QVariantMap Reader::vocabularyWord(int word) const
{
    if (!m_state.text || word < 0 || word >= m_state.text->vocabulary.size())
        return {};
    return entryMap(m_state.text->vocabulary.at(word));
}

void Reader::applySplits(const QVector<WordSpan> &splits)
{
    // Set before the write, so the new splits hold for this session even when the document is not
    // kept or the write has to wait.
    m_document.splits = splits;
    if (m_document.id > 0) {
        const qint64 id = m_document.id;
        m_writes.run([this, id, splits] { return resultOf(m_store, [&] { return m_store.saveSplits(id, splits); }); });
    }
    annotateCurrent();
}

bool Reader::splitToken(int token, int offset)
{
    if (!m_state.text || token < 0 || token >= m_state.text->tokens.size())
        return false;
    // A copy, not a reference. The offset must lie strictly inside the token, so a token of length
    // 1 cannot be split.
    const Token t = m_state.text->tokens.at(token);
    if (t.word < 0 || offset <= 0 || offset >= t.length)
        return false;
    // Never inside a surrogate pair.
    if (QStringView(m_state.text->text).at(t.start + offset).isLowSurrogate())
        return false;
    QVector<WordSpan> splits;
    for (const WordSpan &span : std::as_const(m_document.splits)) {
        // Keeps only the user's splits that do not touch this token, since the two new spans
        // replace the rest. Splitting a token at start 10 with length 4 at offset 1 adds the spans
        // (10, 1) and (11, 3).
        if (span.start + span.length <= t.start || span.start >= t.start + t.length)
            splits.append(span);
    }
    splits.append(WordSpan{t.start, offset});
    splits.append(WordSpan{t.start + offset, t.length - offset});
    applySplits(splits);
    return true;
}

bool Reader::joinTokens(int first, int last)
{
    if (!m_state.text || first < 0 || last <= first || last >= m_state.text->tokens.size())
        return false;
    const auto &tokens = m_state.text->tokens;
    // Only Chinese words next to each other join: a word never spans punctuation.
    for (int i = first; i <= last; ++i) {
        if (tokens.at(i).word < 0)
            return false;
    }
    const int start = tokens.at(first).start;
    const int end = tokens.at(last).start + tokens.at(last).length;
    QVector<WordSpan> splits;
    for (const WordSpan &span : std::as_const(m_document.splits)) {
        // Earlier splits that overlap the joined range are dropped, or they would contradict the
        // new span. Tokens (5, 2) and (7, 1) give start 5 and end 8, so the span (5, 3) is added.
        if (span.start + span.length <= start || span.start >= end)
            splits.append(span);
    }
    splits.append(WordSpan{start, end - start});
    applySplits(splits);
    return true;
}

void Reader::forgetSplits()
{
    applySplits({});
}

int Reader::addUnknownToFlashcards()
{
    if (!m_study || !m_state.text)
        return 0;
    int added = 0;
    for (int i = 0; i < m_state.text->vocabulary.size(); ++i) {
        const VocabularyWord &word = m_state.text->vocabulary.at(i);
        if (!word.hasEntry || !m_state.isUnknown(i))
            continue;
        const LexiconEntry &e = word.entry;
        // Each added card may signal a change of counts, but that only starts the timer, so the
        // known words stay the same during this loop. Only calls that return more than 0 are
        // counted.
        if (m_study->addWord(e.wordsKey, e.traditional, e.simplified, e.pinyin, e.toneNums, e.english) > 0)
            ++added;
    }
    return added;
}

QString Reader::defaultExportPath() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The title, as far as it makes a safe file name (no folders, no dots first).
    QString name;
    // Each run of other characters becomes one dash, and none is put at the start: "Lu Xun: 故乡!"
    // becomes "Lu-Xun-故乡-", and the loop below then takes off the last dash.
    for (const QChar c : m_document.title) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('-')))
            name += QLatin1Char('-');
    }
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    name = name.left(40);
    return folder + QStringLiteral("/plumblossom-vocabulary") + (name.isEmpty() ? QString() : QLatin1Char('-') + name)
           + QStringLiteral(".txt");
}

QVariantMap Reader::exportVocabulary(const QString &pathOrUrl, bool unknownOnly)
{
    // The words are copied out in vocabulary order. Those without an entry are left out, as they
    // have nothing to export but their text.
    QVector<StudyWord> words;
    if (m_state.text) {
        for (int i = 0; i < m_state.text->vocabulary.size(); ++i) {
            const VocabularyWord &word = m_state.text->vocabulary.at(i);
            if (!word.hasEntry || (unknownOnly && !m_state.isUnknown(i)))
                continue;
            const LexiconEntry &e = word.entry;
            words.append(StudyWord{e.wordsKey, e.traditional, e.simplified, e.pinyin, e.toneNums, e.english});
        }
    }
    if (words.isEmpty())
        return {{QStringLiteral("ok"), false}, {QStringLiteral("count"), 0},
                {QStringLiteral("message"), tr("There are no words to export.")}};
    WordLookup lookup(m_wordsDbPath);
    QString error;
    const QString path = localPath(pathOrUrl);
    const int written = writeAnkiFile(path, words, &lookup, &error);
    // A negative count means that the file was not written, and `error` then holds the reason
    // shown to the user.
    if (written < 0)
        return {{QStringLiteral("ok"), false}, {QStringLiteral("count"), 0},
                {QStringLiteral("message"), tr("Not exported: %1").arg(error)}};
    return {{QStringLiteral("ok"), true}, {QStringLiteral("count"), written},
            {QStringLiteral("message"), tr("Exported %n word(s) to %1", nullptr, written).arg(path)}};
}
