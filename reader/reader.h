#ifndef READER_READER_H
#define READER_READER_H

#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

#include "annotation.h"
#include "documentstore.h"
#include "pendingwrites.h"
#include "readermodels.h"
#include "readerpreferences.h"
#include "readerworker.h"

class Settings;
class Study;

// The reader page's object ("reader"), on the GUI thread: the text being
// read, its paragraphs and vocabulary, the recent documents, and what the
// user does with them. Slow work goes to the worker; the page never waits.
//
// Any part of the app that has Chinese text for the user to read (a
// picture's recognised text, say) calls openText(text, title); the scene's
// app.readText(text, title) does that and shows the reader page.
class Reader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString title READ title NOTIFY documentChanged)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    // The row to show at the top when the text opens (the kept place).
    Q_PROPERTY(int position READ position NOTIFY documentChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY documentChanged)
    Q_PROPERTY(int unknownCount READ unknownCount NOTIFY knownChanged)
    // Words up to this level of the HSK list count as known (0: none).
    Q_PROPERTY(int hskLevel READ hskLevel WRITE setHskLevel NOTIFY knownChanged)
    // The list the levels are on, as the badges follow it: 3 (HSK 3.0,
    // levels 1-7, 7 for 7-9) or 2 (HSK 2.0, levels 1-6).
    Q_PROPERTY(int hskList READ hskList WRITE setHskList NOTIFY knownChanged)
    // 0 as written, 1 simplified, 2 traditional.
    Q_PROPERTY(int script READ script WRITE setScript NOTIFY scriptChanged)
    Q_PROPERTY(bool showPinyin READ showPinyin WRITE setShowPinyin NOTIFY showPinyinChanged)
    // Why texts (or the reader's choices) are not kept this session, or empty.
    Q_PROPERTY(QString storeReason READ storeReason CONSTANT)
    // Empty, or that the place, splits or choices wait for another program
    // to let go of the settings file.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)
    Q_PROPERTY(QVariantList recentDocuments READ recentDocuments NOTIFY recentDocumentsChanged)
    Q_PROPERTY(QObject *paragraphs READ paragraphs CONSTANT)
    Q_PROPERTY(QObject *vocabulary READ vocabulary CONSTANT)

public:
    // `settings` and `study` (not owned, may be null) say which words are known.
    Reader(const QString &settingsPath, const QString &wordsDbPath, Settings *settings, Study *study,
           QObject *parent = nullptr);
    ~Reader() override;

    bool busy() const { return m_pending > 0; }
    QString error() const { return m_error; }
    QString title() const { return m_document.title; }
    bool hasDocument() const { return m_state.text != nullptr; }
    int position() const { return m_paragraphs.rowAtOffset(m_document.position); }
    int characterCount() const { return m_state.text ? int(m_state.text->text.size()) : 0; }
    int unknownCount() const;
    int hskLevel() const { return m_state.hskLevel; }
    void setHskLevel(int level);
    int hskList() const { return m_state.hskList; }
    void setHskList(int list);
    int script() const { return m_script; }
    void setScript(int script);
    bool showPinyin() const { return m_showPinyin; }
    void setShowPinyin(bool show);
    QString storeReason() const;
    QString waitingMessage() const { return m_writes.message(); }
    PendingWrites *pendingWrites() { return &m_writes; }
    QVariantList recentDocuments();
    QObject *paragraphs() { return &m_paragraphs; }
    QObject *vocabulary() { return &m_vocabulary; }

    // Loads the dictionary's headwords on the worker ahead of the first text.
    Q_INVOKABLE void prepare();
    // Opens a text to read: pasted, from a file, or from elsewhere in the
    // app. The title is made from its first words when empty. A text read
    // before comes back with its place and splits. Returns at once; the
    // words follow (documentChanged), or `error` says why there are none.
    Q_INVOKABLE void openText(const QString &text, const QString &title = QString());
    // A file by path or file: URL.
    Q_INVOKABLE void openFile(const QString &pathOrUrl);
    Q_INVOKABLE void openDocument(qint64 id);
    Q_INVOKABLE void removeDocument(qint64 id);
    Q_INVOKABLE void closeDocument();
    // The row at the top of the screen, kept (as the place in the text it
    // shows) for the next opening.
    Q_INVOKABLE void setPosition(int row);

    // The entry of the word at a token, as the word card shows it (empty
    // map for a token that is no word).
    Q_INVOKABLE QVariantMap wordAt(int token) const;
    // The same for a vocabulary row's word.
    Q_INVOKABLE QVariantMap vocabularyWord(int word) const;
    // Re-splitting, remembered for this document: the token cut before its
    // `offset`-th UTF-16 unit, or tokens first..last read as one word.
    Q_INVOKABLE bool splitToken(int token, int offset);
    Q_INVOKABLE bool joinTokens(int first, int last);
    Q_INVOKABLE void forgetSplits();
    // Reads the known words again. Done by itself, once the change settles,
    // when favourites or flashcards change while a text is open.
    Q_INVOKABLE void refreshKnown();
    // Both flashcards of each unknown word; returns how many words were added.
    Q_INVOKABLE int addUnknownToFlashcards();
    // The vocabulary (all, or unknown only) to an Anki file: {ok, count, message}.
    Q_INVOKABLE QVariantMap exportVocabulary(const QString &pathOrUrl, bool unknownOnly);
    // Where the export goes unless the user says otherwise: a file named
    // after the text, in the documents folder (else the home folder).
    Q_INVOKABLE QString defaultExportPath() const;

signals:
    void busyChanged();
    void errorChanged();
    void documentChanged();
    void knownChanged();
    void scriptChanged();
    void showPinyinChanged();
    void recentDocumentsChanged();
    void waitingMessageChanged();
    void requestWarmUp();
    void requestFile(int request, const QString &path);
    void requestAnnotation(int request, const QString &text, const QVector<WordSpan> &spans, int script);

private:
    void onFileRead(int request, const QString &title, const QString &text, const QString &error);
    void onAnnotated(int request, std::shared_ptr<const AnnotatedText> text, const QString &shown,
                     const QString &error);
    void annotateCurrent();
    void setError(const QString &error);
    void setPending(int pending);
    void applySplits(const QVector<WordSpan> &splits);
    void readKnownKeys();
    void keepPreferences();
    template <typename Store, typename Write>
    static int resultOf(Store &store, Write write);
    void knownListsChanged();
    QVariantMap entryMap(const VocabularyWord &word) const;

    DocumentStore m_store;
    ReaderPreferences m_preferences;
    const QString m_wordsDbPath;
    const QString m_settingsPathForCards;
    Settings *m_settings;
    Study *m_study;
    QThread m_thread;
    ReaderWorker *m_worker;
    ReaderState m_state;
    ParagraphModel m_paragraphs;
    VocabularyModel m_vocabulary;
    StoredDocument m_document;
    QString m_pendingTitle;
    int m_request = 0;
    int m_pending = 0;
    int m_script = 0;
    bool m_showPinyin = true;
    QString m_error;
    QTimer *m_knownTimer;
    bool m_knownStale = false;
    // Texts removed while the file was held, not yet written.
    QSet<qint64> m_removedWaiting;
    QVariantList m_lastRecent;
    // Last: its writes use the stores above.
    PendingWrites m_writes;
};


// The reader's types as QML knows them: the "reader" object (not creatable)
// and ReaderLine (import PlumBlossom.Reader).
void registerReaderQmlTypes();

#endif // READER_READER_H
