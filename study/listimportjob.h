#ifndef LISTIMPORTJOB_H
#define LISTIMPORTJOB_H

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

#include "wordimport.h"

class QThread;

// A word list added to the favourites or the study cards of a settings
// file on a worker thread, through connections of its own (the word
// database's and the settings file's), so that a long list, or another
// program's lock on the file, never holds up the thread that started it.
// progress() and finished() come on that thread's event loop; finished()
// comes exactly once. Destroying the job stops the work after the line in
// hand and waits for the thread.
class ListImportJob : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString text;          // the list itself, or
        QString listPath;      // a file to read it from (when text is empty)
        bool toStudy = false;  // study cards, else favourites
        QString settingsPath;
        QString wordsDbPath;
        std::int64_t at = 0;   // when the cards are added
    };

    explicit ListImportJob(Request request, QObject *parent = nullptr);
    ~ListImportJob() override;

    void start();

signals:
    // `done` of `total` list lines looked at; at most a few times a second.
    void progress(int done, int total);
    // `error` says why nothing could be imported at all (the list or the
    // file could not be read); the result's counts say the rest.
    void finished(const ImportResult &result, const QString &error);

private:
    ImportResult run(QString *error);

    const Request m_request;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
};

#endif // LISTIMPORTJOB_H
