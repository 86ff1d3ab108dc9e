#ifndef HANDWRITING_H
#define HANDWRITING_H

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <atomic>

#include "recognizer.h"
#include "traditionalforms.h"

// Runs on the handwriting thread: loads the models on first use and turns
// strokes into candidates. Only the newest request is worth answering, so
// one overtaken while queued is skipped.
class HandwritingWorker : public QObject
{
    Q_OBJECT

public:
    HandwritingWorker(const QString &strokeDatabasePath, const QString &wordsDatabasePath);

    std::atomic<quint64> newestRequest{0};

public slots:
    void load();
    void recognize(quint64 request, const Strokes &strokes, bool traditional);

signals:
    void recognized(quint64 request, const QVariantList &candidates);
    void failed(const QString &reason);

private:
    QVariantList candidatesFor(const QList<Candidate> &found, bool traditional);

    Recognizer m_recognizer;
    TraditionalForms m_traditionalForms;
};

// The recogniser as the scene sees it (published as "handwriting"): lives
// on the GUI thread, sends strokes to the worker and keeps the newest
// candidates. Each candidate is a map: "character" (what a tap appends) and
// "simplified" (the shape recognised; differs for a traditional form).
class Handwriting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY availableChanged)
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY candidatesChanged)

public:
    static constexpr int kCandidates = 10;

    // The stroke data to recognise with, and the dictionary giving the
    // traditional forms: both the word database in the app.
    Handwriting(const QString &strokeDatabasePath, const QString &wordsDatabasePath);
    ~Handwriting() override;

    bool available() const { return m_unavailableReason.isEmpty(); }
    QString unavailableReason() const { return m_unavailableReason; }
    QVariantList candidates() const { return m_candidates; }

    // Loads the models in the background, so the first stroke is answered fast.
    Q_INVOKABLE void prepare();
    // Strokes as lists of [x, y] points in a 1000-unit box, y down. With
    // `traditional`, each candidate's traditional forms come first.
    Q_INVOKABLE void recognize(const QVariantList &strokes, bool traditional = false);
    // Forgets the candidates, and any answer still on its way.
    Q_INVOKABLE void clear();

signals:
    void availableChanged();
    void candidatesChanged();

private:
    void onRecognized(quint64 request, const QVariantList &candidates);
    void onFailed(const QString &reason);
    void setCandidates(const QVariantList &candidates);

    QString m_unavailableReason;
    QVariantList m_candidates;
    quint64 m_lastRequest = 0;
    bool m_preparing = false;
    HandwritingWorker *m_worker = nullptr;
    QThread m_thread;
};

#endif // HANDWRITING_H
