/*
 * Passes drawn strokes from the GUI thread to a worker on its own thread and brings the resulting
 * candidates back through queued signals. Each request takes a rising number that both sides
 * compare with the newest one: the worker before it starts, the GUI side when the answer arrives.
 * A failed load comes back as a reason, which makes recognition unavailable.
 */
#include "handwriting.h"

#include <QDebug>
#include <QVariantMap>

HandwritingWorker::HandwritingWorker(const QString &strokeDatabasePath, const QString &wordsDatabasePath)
    : m_recognizer(strokeDatabasePath), m_traditionalForms(wordsDatabasePath)
{
}

void HandwritingWorker::load()
{
    if (!m_recognizer.load())
        emit failed(m_recognizer.error());
}

void HandwritingWorker::recognize(quint64 request, const Strokes &strokes, bool traditional)
{
    if (request != newestRequest.load())
        return;
    // classify() would answer a failed load with an empty list; loading here first lets the reason
    // reach the GUI side.
    if (!m_recognizer.load()) {
        emit failed(m_recognizer.error());
        return;
    }
    const QList<Candidate> found = m_recognizer.classify(strokes, Handwriting::kCandidates, traditional);
    emit recognized(request, candidatesFor(found, traditional));
}

QVariantList HandwritingWorker::candidatesFor(const QList<Candidate> &found, bool traditional)
{
    QVariantList candidates;
    QStringList seen;
    auto add = [&](const QString &character, const QString &simplified) {
        // The first entry keeps its place and its simplified shape. With forms added, the list can
        // outgrow kCandidates, which limits only the shapes found: 发 with the forms 發 and 髮 gives
        // three entries.
        if (seen.contains(character))
            return;
        seen.append(character);
        candidates.append(QVariantMap{{QStringLiteral("character"), character},
                                      {QStringLiteral("simplified"), simplified}});
    };
    for (const Candidate &candidate : found) {
        // A reader of traditional script wants the form they will search
        // for; the simplified shape they drew stays as the last choice.
        if (traditional) {
            for (const QString &form : m_traditionalForms.of(candidate.character))
                add(form, candidate.character);
        }
        add(candidate.character, candidate.character);
    }
    return candidates;
}

Handwriting::Handwriting(const QString &strokeDatabasePath, const QString &wordsDatabasePath)
    : m_worker(new HandwritingWorker(strokeDatabasePath, wordsDatabasePath))
{
    qRegisterMetaType<Strokes>("Strokes");
    // A temporary recognizer looks only at the file, so the worker's own is left to its thread.
    m_unavailableReason = Recognizer(strokeDatabasePath).quickCheck();
    if (!m_unavailableReason.isEmpty())
        qDebug() << "handwriting unavailable:" << m_unavailableReason;

    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &HandwritingWorker::recognized, this, &Handwriting::onRecognized,
            Qt::QueuedConnection);
    connect(m_worker, &HandwritingWorker::failed, this, &Handwriting::onFailed,
            Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("handwriting"));
    m_thread.start();
}

Handwriting::~Handwriting()
{
    // Skips whatever is still queued; a running classification finishes.
    m_worker->newestRequest = 0;
    // The thread must have ended before m_thread is destroyed, so closing waits for a
    // classification under way.
    m_thread.quit();
    m_thread.wait();
}

void Handwriting::prepare()
{
    if (!available() || m_preparing)
        return;
    m_preparing = true;
    QMetaObject::invokeMethod(m_worker, &HandwritingWorker::load, Qt::QueuedConnection);
}

void Handwriting::recognize(const QVariantList &strokes, bool traditional)
{
    if (!available())
        return;
    const StrokesOrError read = readStrokes(QVariant(strokes));
    if (!read.ok()) {
        qDebug() << "handwriting: strokes not recognised:" << read.error;
        clear();
        return;
    }
    // Recognising loads the models itself, so a later prepare() has nothing to add.
    m_preparing = true;
    const quint64 request = ++m_lastRequest;
    // Set before the call is queued; otherwise the worker could compare against the older number
    // and skip this request.
    m_worker->newestRequest = request;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, strokes = read.strokes, traditional] {
        worker->recognize(request, strokes, traditional);
    }, Qt::QueuedConnection);
}

void Handwriting::clear()
{
    // No request carries this number, so those queued or being answered no longer match.
    m_worker->newestRequest = ++m_lastRequest;
    setCandidates({});
}

void Handwriting::onRecognized(quint64 request, const QVariantList &candidates)
{
    if (request == m_lastRequest)
        setCandidates(candidates);
}

void Handwriting::onFailed(const QString &reason)
{
    // Every request after a failed load reports the same reason again; only the first is
    // announced.
    if (m_unavailableReason == reason)
        return;
    qDebug() << "handwriting unavailable:" << reason;
    m_unavailableReason = reason;
    setCandidates({});
    emit availableChanged();
}

void Handwriting::setCandidates(const QVariantList &candidates)
{
    if (candidates == m_candidates)
        return;
    m_candidates = candidates;
    emit candidatesChanged();
}
