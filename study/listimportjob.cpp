/*
 * Imports one word list in the background and posts the outcome back to the thread that owns the
 * job. start() launches a thread that executes run(), which gets the text, looks its lines up and
 * passes each matched word to the study store or the favourites. A callback after each line both
 * reports progress and reads m_cancel, the flag the destructor sets to stop the loop.
 */
#include "listimportjob.h"

#include <QElapsedTimer>
#include <QThread>

#include "favouritesfile.h"
#include "studystore.h"
#include "wordlookup.h"

namespace {

constexpr qint64 kProgressEveryMs = 100;

} // namespace

ListImportJob::ListImportJob(Request request, QObject *parent)
    : QObject(parent), m_request(std::move(request))
{
}

ListImportJob::~ListImportJob()
{
    // The flag must be set before the wait, or the wait would last for the whole list. The thread
    // uses this object, so it has to end before the members go.
    m_cancel = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ListImportJob::start()
{
    // m_thread is never reset, so a job runs once and a second start() does nothing.
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        QString error;
        const ImportResult result = run(&error);
        QMetaObject::invokeMethod(this, [this, result, error] { emit finished(result, error); },
                                  Qt::QueuedConnection);
    });
    m_thread->start();
}

// On the worker thread.
ImportResult ListImportJob::run(QString *error)
{
    QString text = m_request.text;
    if (text.isEmpty() && !m_request.listPath.isEmpty()) {
        QString why;
        if (!readWordListFile(m_request.listPath, &text, &why)) {
            *error = tr("Could not read %1: %2").arg(m_request.listPath, why);
            return {};
        }
    }
    WordLookup lookup(m_request.wordsDbPath);
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const ProgressFn onLine = [&](int done, int total) {
        // The last line is reported whatever the time, so progress ends at the total.
        if (done == total || sinceProgress.elapsed() >= kProgressEveryMs) {
            sinceProgress.restart();
            QMetaObject::invokeMethod(this, [this, done, total] { emit progress(done, total); },
                                      Qt::QueuedConnection);
        }
        return !m_cancel.load();
    };

    ImportResult result;
    if (m_request.toStudy) {
        StudyStore store(m_request.settingsPath);
        const std::int64_t at = m_request.at;
        result = importWordList(
            text, lookup,
            [&](const StudyWord &word) {
                return store.isUsable() ? cardsOutcome(store.addWord(word, at)) : AddOutcome::Failed;
            },
            onLine);
        if (result.failed)
            *error = store.isUsable() ? store.lastError() : store.reason();
    } else {
        FavouritesFile favourites(m_request.settingsPath, true);
        result = importWordList(
            text, lookup,
            [&](const StudyWord &word) {
                return favourites.isOpen() ? favourites.add(word) : AddOutcome::Failed;
            },
            onLine);
        if (result.failed)
            *error = favourites.error();
    }
    // Lines the database could not answer are not "unmatched".
    if (!lookup.error().isEmpty())
        *error = lookup.error();
    return result;
}
